#include "foundation/file_path_helper.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "foundation/string_tools.h"

using Tools::FilePathHelper;
using OptText = std::optional<std::string>;
using engine::Application;
using engine::RuntimePlatform;

namespace {

// --------------------------------------------------------------------------------------------
// A reference matcher for look-behind of any length, which PCRE2 itself does not offer. A pattern
// is a list of branches "(?<=behind)main"; the first match is found the slow, literal way: for
// each start p from the left, a branch matches when `behind` matches some whole slice [q, p) of
// the text and `main` matches at p. Only for short texts in tests.

using CodePtr = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;

CodePtr Compile(const std::string& pattern, uint32_t options) {
  int err;
  PCRE2_SIZE off;
  pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF | options,
                                &err, &off, nullptr);
  if (!c) throw std::invalid_argument("bad reference pattern " + pattern);
  return CodePtr(c, pcre2_code_free);
}

// End of a match of `code` at offset `at` of `s`, or npos.
size_t MatchEnd(const pcre2_code* code, std::string_view s, size_t at) {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
      pcre2_match_data_create_from_pattern(code, nullptr), pcre2_match_data_free);
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), at, 0, md.get(), nullptr);
  return rc < 0 ? std::string_view::npos : pcre2_get_ovector_pointer(md.get())[1];
}

struct Branch {
  std::string behind, main;
};

OptText ReferenceFirstMatch(const std::string& s, const std::vector<Branch>& branches) {
  if (s.empty()) return std::nullopt;
  std::vector<size_t> bounds;  // character boundaries
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) bounds.push_back(i);
  }
  struct Compiled {
    CodePtr behind, main;
  };
  std::vector<Compiled> cs;
  for (const Branch& b : branches) {
    cs.push_back({Compile(b.behind, PCRE2_ANCHORED | PCRE2_ENDANCHORED), Compile(b.main, PCRE2_ANCHORED)});
  }
  for (size_t p : bounds) {
    for (const Compiled& c : cs) {
      bool behind = false;
      for (size_t q : bounds) {
        if (q > p) break;
        if (MatchEnd(c.behind.get(), std::string_view(s).substr(q, p - q), 0) != std::string_view::npos) {
          behind = true;
          break;
        }
      }
      if (!behind) continue;
      size_t end = MatchEnd(c.main.get(), s, p);
      if (end == std::string_view::npos) continue;
      if (end == p) return std::nullopt;  // an empty first match counts as none
      return s.substr(p, end - p);
    }
  }
  return std::nullopt;
}

// The extension pattern "(?<=\\[^\\]+.)[^\\.]+$|(?<=/[^/]+.)[^/.]+$" as reference branches.
const std::vector<Branch> kExNameBranches = {{"\\\\[^\\\\]+.", "[^\\\\.]+$"}, {"/[^/]+.", "[^/.]+$"}};
// The other helpers' patterns have look-behinds of fixed length, which PCRE2 takes as they are.
constexpr const char* kPackNamePattern = "(?<=\\\\)[^\\\\\\.]+$";
constexpr const char* kTableNamePattern = "(?<=\\\\)[^\\\\\\.]+(?=\\.)";
constexpr const char* kFileNamePattern = "(?<=\\\\)[^\\\\]+$|(?<=/)[^/]+$";
constexpr const char* kRemoveExPattern = "[^\\.]+(?=\\.)";

OptText ReferenceRemoveExName(const std::string& s) {
  return StringTools::GetFirstMatch(s, kRemoveExPattern).value_or(s);
}

struct Row {
  std::string input;
  OptText exName, packName, tableName, fileName;
  std::string removeExName;
  OptText fileNameRemoveEx;
};

const OptText null = std::nullopt;

// Every sample path with the results of every helper.
const Row kSamples[] = {
    {"dir/file.txt", "txt", null, null, "file.txt", "dir/file", "file"},
    {"C:\\x\\y\\archive.tar.gz", "gz", null, "archive", "archive.tar.gz", "C:\\x\\y\\archive", "archive"},
    {"C:\\x\\pack", "pack", "pack", null, "pack", "C:\\x\\pack", "pack"},
    {"x\\y.z\\w", "w", "w", "y", "w", "x\\y", "w"},
    {"a/b/name", "name", null, null, "name", "a/b/name", "name"},
    {"b/name", "me", null, null, "name", "b/name", "name"},
    {"dir/.hidden", "idden", null, null, ".hidden", "dir/", ".hidden"},
    {"a/b/c.", null, null, null, "c.", "a/b/c", "c"},
    {"/a", null, null, null, "a", "/a", "a"},
    {"name.txt", null, null, null, null, "name", null},
    {"file", null, null, null, null, "file", null},
};

}  // namespace

TEST(FilePathHelperNames, SampleTable) {
  for (const Row& r : kSamples) {
    SCOPED_TRACE(r.input);
    EXPECT_EQ(FilePathHelper::GetExName(r.input), r.exName);
    EXPECT_EQ(FilePathHelper::GetPackName(r.input), r.packName);
    EXPECT_EQ(FilePathHelper::GetTableName(r.input), r.tableName);
    EXPECT_EQ(FilePathHelper::GetFileName(r.input), r.fileName);
    EXPECT_EQ(FilePathHelper::RemoveExName(r.input), r.removeExName);
    EXPECT_EQ(FilePathHelper::GetFileNameRemoveEx(r.input), r.fileNameRemoveEx);
  }
}

TEST(FilePathHelperNames, ReferencePatternsGiveTheSampleTable) {
  // The reference matcher, run on the literal patterns, must itself give every sample result:
  // that is what makes it a fair judge of the scans below.
  for (const Row& r : kSamples) {
    SCOPED_TRACE(r.input);
    EXPECT_EQ(ReferenceFirstMatch(r.input, kExNameBranches), r.exName);
    EXPECT_EQ(StringTools::GetFirstMatch(r.input, kPackNamePattern), r.packName);
    EXPECT_EQ(StringTools::GetFirstMatch(r.input, kTableNamePattern), r.tableName);
    EXPECT_EQ(StringTools::GetFirstMatch(r.input, kFileNamePattern), r.fileName);
    EXPECT_EQ(ReferenceRemoveExName(r.input), r.removeExName);
  }
}

TEST(FilePathHelperNames, HelpersAgreeWithTheirPatternsOnRandomPaths) {
  const std::vector<std::string> alphabet = {"a", "b", ".", "/", "\\", "\n", "é", "中"};
  std::mt19937 rng(20240611);
  for (int i = 0; i < 6000; ++i) {
    std::string s;
    const int len = 1 + static_cast<int>(rng() % 10);
    for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
    SCOPED_TRACE(s);
    ASSERT_EQ(FilePathHelper::GetExName(s), ReferenceFirstMatch(s, kExNameBranches));
    ASSERT_EQ(FilePathHelper::GetPackName(s), StringTools::GetFirstMatch(s, kPackNamePattern));
    ASSERT_EQ(FilePathHelper::GetTableName(s), StringTools::GetFirstMatch(s, kTableNamePattern));
    ASSERT_EQ(FilePathHelper::GetFileName(s), StringTools::GetFirstMatch(s, kFileNamePattern));
    ASSERT_EQ(FilePathHelper::RemoveExName(s), ReferenceRemoveExName(s));
  }
}

TEST(FilePathHelperNames, EdgeCases) {
  // Empty input: nothing found; RemoveExName gives the input back.
  EXPECT_EQ(FilePathHelper::GetExName(""), std::nullopt);
  EXPECT_EQ(FilePathHelper::GetFileName(""), std::nullopt);
  EXPECT_EQ(FilePathHelper::GetFileNameRemoveEx(""), std::nullopt);
  EXPECT_EQ(FilePathHelper::RemoveExName(""), "");
  // Forward slashes are ordinary characters for the package and table names.
  EXPECT_EQ(FilePathHelper::GetPackName("a\\b/c"), "b/c");
  EXPECT_EQ(FilePathHelper::GetTableName("a\\b/c.d"), "b/c");
  EXPECT_EQ(FilePathHelper::GetTableName("a/b.c"), std::nullopt);
  // Whichever separator starts the file name first wins.
  EXPECT_EQ(FilePathHelper::GetFileName("a\\b/c"), "b/c");
  EXPECT_EQ(FilePathHelper::GetFileName("a/b\\c"), "b\\c");
  // Mixed separators: the earliest start of either kind gives the extension.
  EXPECT_EQ(FilePathHelper::GetExName("\\x/ab\\cd"), "\\cd");
  // Full paths of a listing.
  EXPECT_EQ(FilePathHelper::GetExName("/tmp/t/a.txt"), "txt");
  EXPECT_EQ(FilePathHelper::GetExName("/tmp/t/data"), "data");
  EXPECT_EQ(FilePathHelper::GetExName("/tmp/t/c."), std::nullopt);
  EXPECT_EQ(FilePathHelper::GetExName("/tmp/t/图片.png"), "png");
  // Broken UTF-8 in a file name is still cut like any other byte.
  EXPECT_EQ(FilePathHelper::GetFileName("/tmp/\xFF\xFE.bin"), "\xFF\xFE.bin");
  EXPECT_EQ(FilePathHelper::GetExName("/tmp/\xFF\xFE.bin"), "bin");
}

TEST(FilePathHelperNames, LongPathsStayLinear) {
  std::string deep;
  for (int i = 0; i < 200'000; ++i) deep += "\\a";
  deep += ".";
  EXPECT_EQ(FilePathHelper::GetExName(deep), std::nullopt);
  EXPECT_EQ(FilePathHelper::GetTableName(deep), "a");
  const std::string flat(1'000'000, 'a');
  EXPECT_EQ(FilePathHelper::RemoveExName(flat), flat);
  EXPECT_EQ(FilePathHelper::GetExName(std::string(1'000'000, '/')), std::nullopt);
}

// ------------------------------------------------------------------------ the local data root

class FilePathHelperRoot : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    engine::Engine::ResetForTests();
    FilePathHelper::ResetLocalPath();
    FilePathHelper::ExternalStorageFallback = nullptr;
  }
};

TEST_F(FilePathHelperRoot, DesktopRootSitsBesideTheDataFolder) {
  struct Case {
    std::string dataPath, root;
  };
  const Case cases[] = {
      {"/home/u/Game/Game_Data", "/home/u/Game/LocalFile"},
      {"/opt/x/", "/opt/x/LocalFile"},
      {"Game_Data", "Game_DataLocalFile"},
      {"/", "/LocalFile"},
  };
  for (const Case& c : cases) {
    FilePathHelper::ResetLocalPath();
    Application::OverrideDataPath(c.dataPath);
    EXPECT_EQ(FilePathHelper::GetLocalPath(), c.root) << c.dataPath;
  }
  // Found once and kept.
  Application::OverrideDataPath("/elsewhere/Data");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/LocalFile");
  Application::OverridePlatform(RuntimePlatform::WindowsEditor);
  FilePathHelper::ResetLocalPath();
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/elsewhere/LocalFile");
}

TEST_F(FilePathHelperRoot, IosRootIsThePersistentDataPath) {
  Application::OverridePlatform(RuntimePlatform::IPhonePlayer);
  Application::OverridePersistentDataPath("/var/mobile/Documents");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/var/mobile/Documents");
  Application::OverridePersistentDataPath("/changed");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/var/mobile/Documents");
  EXPECT_EQ(FilePathHelper::GetProjectPath(), "/changed");  // not cached
}

TEST_F(FilePathHelperRoot, AndroidWithPersistentPathKeepsIt) {
  Application::OverridePlatform(RuntimePlatform::Android);
  Application::OverridePersistentDataPath("/data/user/0/com.velmor/files");
  int fallbackCalls = 0;
  FilePathHelper::ExternalStorageFallback = [&] {
    ++fallbackCalls;
    return std::string("/storage/emulated/0/Android/data/x/files");
  };
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/data/user/0/com.velmor/files");
  Application::OverridePersistentDataPath("");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/data/user/0/com.velmor/files");
  EXPECT_EQ(fallbackCalls, 0);
}

TEST_F(FilePathHelperRoot, AndroidWithoutPersistentPathUsesTheExternalStorageFallback) {
  Application::OverridePlatform(RuntimePlatform::Android);
  Application::OverridePersistentDataPath("");
  std::optional<std::string> storageRoot = "/storage/emulated/0";
  std::string packageName = "com.velmor.AI.lorvantiquel";
  int fallbackCalls = 0;
  FilePathHelper::ExternalStorageFallback = [&] {
    ++fallbackCalls;
    return FilePathHelper::ExternalFilesPath(storageRoot, packageName);
  };
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/storage/emulated/0/Android/data/com.velmor.AI.lorvantiquel/files");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/storage/emulated/0/Android/data/com.velmor.AI.lorvantiquel/files");
  EXPECT_EQ(fallbackCalls, 1);  // kept once found

  FilePathHelper::ResetLocalPath();
  packageName = "";  // the package name could not be read
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/storage/emulated/0/Android/data//files");
}

TEST_F(FilePathHelperRoot, AndroidWithNothingFoundLooksAgainNextTime) {
  Application::OverridePlatform(RuntimePlatform::Android);
  Application::OverridePersistentDataPath("");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "");  // no hook: no fallback

  std::optional<std::string> storageRoot;  // the storage root reads as null
  int fallbackCalls = 0;
  FilePathHelper::ExternalStorageFallback = [&] {
    ++fallbackCalls;
    return FilePathHelper::ExternalFilesPath(storageRoot, "com.x");
  };
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "");
  EXPECT_EQ(fallbackCalls, 2);

  FilePathHelper::ExternalStorageFallback = []() -> std::string { throw std::runtime_error("no JNI"); };
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "");  // a failing lookup is no fallback, and no crash

  Application::OverridePersistentDataPath("/data/late");
  EXPECT_EQ(FilePathHelper::GetLocalPath(), "/data/late");
}
