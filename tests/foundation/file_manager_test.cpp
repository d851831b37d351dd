/*
 * Runs FileManager's static functions against a real file system and pins down what callers may
 * rely on: saves that replace a file whole or leave it alone, neutral answers for missing files,
 * and refusals that arrive as fs::filesystem_error. Each test builds its files in a private folder
 * made by the fixture, calls FileManager, then checks the disk mostly through std::filesystem and
 * the fixture's own byte reader, so that a save is not judged by the reading code under test. Work
 * that alters the whole process, such as a file-size limit or another user id, runs in a child
 * process whose result is a number naming the step that went wrong. A second fixture adds a fixed
 * tree of files for the listing tests, where the order of the results is part of the check.
 */
#include "foundation/file_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "child_process.h"

namespace fs = std::filesystem;
using Tools::FileManager;
using Strings = std::vector<std::string>;

namespace {

// A fresh folder under the system's temporary folder for each test; the current folder is put
// back afterwards.
class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the name of the created folder.
    std::string pattern = (fs::temp_directory_path() / "qv-fm-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    // Some tests make root_ the current folder, so the old one is restored before root_ is
    // deleted. The error_code overload keeps a failed clean-up from throwing out of TearDown.
    fs::current_path(cwd_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Joins as plain text, so a trailing "/", a backslash or a NUL in rel reaches FileManager
  // unchanged.
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }

  // Reads without any decoding or line-end change. A file that cannot be opened gives "", so an
  // empty result alone does not show that the file exists.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Builds the starting state without FileManager. Missing parent folders are made and an existing
  // file is cut and rewritten in place, so a test may call it again on the same path.
  static void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string root_;
  fs::path cwd_;
};

}  // namespace

// ------------------------------------------------------------------------ saving and reading

TEST_F(FileManagerTest, SaveCreatesMissingFoldersAndReplacesTheFile) {
  // None of a, b and c exists yet, so this first save has to create the whole chain of folders.
  const std::string path = P("a/b/c/config.txt");
  FileManager::SaveFile(path, "first 中文", true);
  EXPECT_EQ(Bytes(path), "first 中文");  // UTF-8, no byte-order mark
  FileManager::SaveFile(path, "second", false);
  EXPECT_EQ(Bytes(path), "second");
  FileManager::SaveFileUTF8NoBom(path, "third");
  EXPECT_EQ(FileManager::ReadFileText(path, true), "third");
  // The empty middle entry must survive as an empty line, and the last entry gets a line end too.
  FileManager::SaveAllLines(path, {"x", "", "y"});
  EXPECT_EQ(Bytes(path), "x\n\ny\n");
  FileManager::SaveBytes(path, {0x00, 0xFF, 0x0A});
  // The length 3 is needed because a string built from a bare char pointer would stop at the
  // leading NUL and be empty.
  EXPECT_EQ(Bytes(path), std::string("\0\xFF\n", 3));
}

// A write that fails half way (here the process's file-size limit, as a full disk would) leaves the
// old file whole and no temporary file behind.
TEST_F(FileManagerTest, AFailedSaveKeepsTheOldFile) {
  const std::string path = P("keep/config.txt");
  Write(path, "old content");
  struct Save {
    const char* what;
    std::function<void()> save;
  };
  // 64 KiB is sixteen times the 4096-byte limit set below, so the write is cut in the middle in
  // every encoding used here.
  const std::string big(64 * 1024, 'n');
  const Save saves[] = {
      {"SaveFile", [&] { FileManager::SaveFile(path, big, true); }},
      {"SaveFileUTF8NoBom", [&] { FileManager::SaveFileUTF8NoBom(path, big); }},
      {"SaveFileByCode", [&] { FileManager::SaveFileByCode(path, big, TextEncoding::Unicode()); }},
      {"SaveAllLines", [&] { FileManager::SaveAllLines(path, {big, big}); }},
      {"SaveBytes", [&] { FileManager::SaveBytes(path, std::vector<uint8_t>(big.begin(), big.end())); }},
      {"CopyFile", [&] { FileManager::CopyFile(P("big/source.txt"), path); }},
  };
  // Written by the parent, which has no size limit, and in a folder of its own, so that it does
  // not show up when "keep" is listed. The lambdas above read it only when they run.
  Write(P("big/source.txt"), big);
  for (const Save& s : saves) {
    SCOPED_TRACE(s.what);
    // The limit stays with a process once its hard value is lowered, so each save gets its own
    // child and the parent can go on writing. Result 0 means the expected error, 2 that the limit
    // could not be set, 3 another file system error, 4 no error.
    const int rc = RunInChild([&] {
      signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing the process
      const rlimit rl{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 2;
      try {
        s.save();
      } catch (const fs::filesystem_error& e) {
        return e.code() == std::errc::file_too_large ? 0 : 3;
      }
      return 4;  // no error reached the caller
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Bytes(path), "old content");
    // Comparing the whole listing catches a leftover under any temporary name, not just a known
    // one.
    Strings left;
    for (const auto& e : fs::directory_iterator(P("keep"))) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, Strings{"config.txt"});
  }
}

// A save that puts a new file in the old one's place has to carry over the mode and look through
// links itself; a write in place would get both for nothing.
TEST_F(FileManagerTest, SaveKeepsPermissionsAndLinks) {
  const std::string path = P("p/mode.txt");
  Write(path, "x");
  // This is mode 0640. A new file under the common umask 022 would get 0644, so a mode that was
  // not carried over shows up below.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  FileManager::SaveFile(path, "y", true);
  EXPECT_EQ(Bytes(path), "y");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Saving through a link replaces what it points to; the link stays a link.
  Write(P("real/target.txt"), "old");
  fs::create_symlink(P("real/target.txt"), P("p/link.txt"));
  FileManager::SaveFile(P("p/link.txt"), "new", true);
  EXPECT_TRUE(fs::is_symlink(P("p/link.txt")));
  // Read by the target's own path: had the save replaced the link with a plain file, this would
  // still be "old".
  EXPECT_EQ(Bytes(P("real/target.txt")), "new");
  // A dangling link gets its target made.
  fs::create_symlink(P("real/later.txt"), P("p/dangling.txt"));
  // The folder "real" exists from the step above, so just the file is missing. The link has to be
  // resolved although nothing is there yet.
  FileManager::SaveFile(P("p/dangling.txt"), "made", true);
  EXPECT_TRUE(fs::is_symlink(P("p/dangling.txt")));
  EXPECT_EQ(Bytes(P("real/later.txt")), "made");
}

// A name near the file system's limit for one name still saves: the temporary name beside it is
// cut to fit.
TEST_F(FileManagerTest, LongNamesAreSaved) {
  // 255 bytes is the usual limit for one name on Linux file systems, so at that length any added
  // suffix is too long; the two shorter lengths leave some room.
  for (const size_t length : {200u, 230u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = P("long/" + std::string(length, 'n'));
    Write(path, "old");
    FileManager::SaveFile(path, "new", true);
    EXPECT_EQ(Bytes(path), "new");
    // Exactly one entry means that the shortened temporary name is gone and that it did not end up
    // as a second file.
    EXPECT_EQ(std::distance(fs::directory_iterator(P("long")), fs::directory_iterator()), 1);
    // Clears the folder for the next length; otherwise the count above would be 2 in the second
    // round.
    fs::remove(path);
  }
}

// A loop of links names no file: the save is refused and every link stays a link.
TEST_F(FileManagerTest, ALoopOfLinksIsRefused) {
  fs::create_directory(P("loop"));
  // a points to b and b to a, so resolving either one never reaches a file. Creating a link does
  // not need its target to exist.
  fs::create_symlink(P("loop/b"), P("loop/a"));
  fs::create_symlink(P("loop/a"), P("loop/b"));
  // Caught by hand instead of with EXPECT_THROW, because the error code matters as well as the
  // type.
  try {
    FileManager::SaveFile(P("loop/a"), "x", true);
    ADD_FAILURE() << "saved through a loop of links";
  } catch (const fs::filesystem_error& e) {
    EXPECT_EQ(e.code(), std::errc::too_many_symbolic_link_levels);
  }
  EXPECT_TRUE(fs::is_symlink(P("loop/a")));
  EXPECT_TRUE(fs::is_symlink(P("loop/b")));
  // Still two entries: the refusal came without leaving a temporary file in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(P("loop")), fs::directory_iterator()), 2);
}

// As the app's own user (not root, who may write anything): a read-only file is refused as a write
// in place refuses it, and a writable file in a folder that takes no new names is still saved.
TEST_F(FileManagerTest, SavesHonourPermissionsAsAnOrdinaryUser) {
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    // mkdtemp gives the folder mode 0700, so after dropping root the child could not even enter it
    // unless it owned it.
    ASSERT_EQ(chown(root_.c_str(), nobody, nobody), 0);
  }
  // Giving up root cannot be undone, so it happens in a child; the parent keeps its rights for the
  // clean-up. The results 2 to 6 tell which step failed.
  const int rc = RunInChild([&] {
    // The group goes first: once the user id is no longer root, the process may not change its
    // group.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) return 2;
    const std::string readOnly = P("read-only.txt");
    Write(readOnly, "kept");
    fs::permissions(readOnly, fs::perms::owner_read);
    try {
      // Replacing a file by renaming asks for write permission on the folder, not on the file, so
      // the read-only mark counts only if the save checks it.
      FileManager::SaveFile(readOnly, "lost", true);
      return 3;  // the read-only mark was passed over
    } catch (const fs::filesystem_error& e) {
      if (e.code() != std::errc::permission_denied) return 4;
    }
    if (Bytes(readOnly) != "kept") return 5;

    const std::string closed = P("closed/writable.txt");
    Write(closed, "old");
    // Without write permission on the folder no temporary file can be made beside the target, so
    // these two saves can succeed only by writing into the existing file.
    fs::permissions(P("closed"), fs::perms::owner_read | fs::perms::owner_exec);
    FileManager::SaveFile(closed, "new", true);
    FileManager::SaveBytes(closed, {'b'});
    const bool saved = Bytes(closed) == "b";
    // Write permission is given back because deleting writable.txt, as TearDown does, changes the
    // folder that holds it.
    fs::permissions(P("closed"), fs::perms::owner_all);
    return saved ? 0 : 6;
  });
  EXPECT_EQ(rc, 0);
}

// Two processes save the same file over and over while this one reads it: every read sees one
// writer's content whole, never an empty, cut or mixed file.
TEST_F(FileManagerTest, ConcurrentSavesLeaveOneWholeFile) {
  const std::string path = P("shared/state.txt");
  const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
  // Saved once before the writers start: a read of a missing file gives "", which the loop below
  // would count as bad.
  FileManager::SaveFile(path, a, true);
  // The content is captured by reference, which holds because a and b live until the end of the
  // test and both children are waited for before then.
  const auto writer = [&](const std::string& content) {
    return StartChild([&path, &content] {
      for (int i = 0; i < 100; ++i) FileManager::SaveFile(path, content, true);
      return 0;
    });
  };
  const pid_t wa = writer(a), wb = writer(b);
  ASSERT_GT(wa, 0);
  ASSERT_GT(wb, 0);
  int bad = 0;
  // Mismatches are counted and checked once, so a failure prints a number and not strings of 256
  // KiB.
  for (int i = 0; i < 1000; ++i) {
    const std::string seen = FileManager::ReadFileText(path, true);
    if (seen != a && seen != b) ++bad;
  }
  EXPECT_EQ(WaitChild(wa), 0);
  EXPECT_EQ(WaitChild(wb), 0);
  EXPECT_EQ(bad, 0);
  // Either writer may finish last, so both contents are accepted, but no mixture of them.
  const std::string last = Bytes(path);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(std::distance(fs::directory_iterator(P("shared")), fs::directory_iterator()), 1);
}

// A NUL ends the name at the system call: "important\0.tmp" would reach "important".
TEST_F(FileManagerTest, NamesWithANulAreRefused) {
  const std::string important = P("important");
  Write(important, "precious");
  Write(P("dir/inner.txt"), "inner");
  // The explicit length 5 covers the NUL and ".tmp"; without it the literal would end at the NUL
  // and nothing would be added. The length 2 on the next line works the same way.
  const std::string nul = important + std::string("\0.tmp", 5);
  const std::string nulDir = P("dir") + std::string("\0x", 2);
  std::vector<uint8_t> bytes{1};
  // A named variable, since the include and except list functions rewrite the list they are given.
  std::vector<std::string> list{"txt"};
  struct Op {
    const char* what;
    std::function<void()> run;
  };
  // Each entry has one name with a NUL in it; the two-path functions are tried with it as source
  // or as target, the other path being an ordinary one.
  const Op ops[] = {
      {"DelFile", [&] { FileManager::DelFile(nul); }},
      {"DelFolder", [&] { FileManager::DelFolder(nulDir); }},
      {"DelDir", [&] { FileManager::DelDir(nulDir); }},
      {"SaveFile", [&] { FileManager::SaveFile(nul, "lost", true); }},
      {"SaveFileUTF8NoBom", [&] { FileManager::SaveFileUTF8NoBom(nul, "lost"); }},
      {"SaveFileByCode", [&] { FileManager::SaveFileByCode(nul, "lost", TextEncoding::GBK()); }},
      {"SaveLine", [&] { FileManager::SaveLine(nul, "lost"); }},
      {"SaveAllLines", [&] { FileManager::SaveAllLines(nul, {"lost"}); }},
      {"SaveBytes", [&] { FileManager::SaveBytes(nul, bytes); }},
      {"CheckFileSavePath", [&] { FileManager::CheckFileSavePath(nulDir + "/f"); }},
      {"CheckDirection", [&] { FileManager::CheckDirection(nulDir); }},
      {"ReadFileText", [&] { FileManager::ReadFileText(nul, true); }},
      {"ReadFileTextByEncode", [&] { FileManager::ReadFileTextByEncode(nul, TextEncoding::GBK()); }},
      {"ReadAllLines", [&] { FileManager::ReadAllLines(nul); }},
      {"ReadFileBytes", [&] { FileManager::ReadFileBytes(nul); }},
      {"GetFileSize", [&] { FileManager::GetFileSize(nul); }},
      {"GetAllFiles", [&] { FileManager::GetAllFiles(nulDir, ""); }},
      {"GetAllFilesExcept", [&] { FileManager::GetAllFilesExcept(nulDir, ""); }},
      {"GetAllFilesIncludeList", [&] { FileManager::GetAllFilesIncludeList(nulDir, list); }},
      {"GetAllFilesExceptList", [&] { FileManager::GetAllFilesExceptList(nulDir, list); }},
      {"GetSubFiles", [&] { FileManager::GetSubFiles(nulDir, ""); }},
      {"GetSubFilesExcept", [&] { FileManager::GetSubFilesExcept(nulDir, ""); }},
      {"GetSubFilesIncude", [&] { FileManager::GetSubFilesIncude(nulDir, list); }},
      {"GetSubFolders", [&] { FileManager::GetSubFolders(nulDir); }},
      {"CopyFile from", [&] { FileManager::CopyFile(nul, P("copy.txt")); }},
      {"CopyFile onto", [&] { FileManager::CopyFile(P("dir/inner.txt"), nul); }},
      {"MoveFile from", [&] { FileManager::MoveFile(nul, P("moved")); }},
      {"MoveFile onto", [&] { FileManager::MoveFile(P("dir/inner.txt"), nul); }},
      {"MoveFolder", [&] { FileManager::MoveFolder(nulDir, P("moved")); }},
      {"CopyFolder", [&] { FileManager::CopyFolder(nulDir, P("copied")); }},
      {"CopyFolderByExName", [&] { FileManager::CopyFolderByExName(P("dir"), nulDir, "txt"); }},
      {"CopyFolderByExceptExName", [&] { FileManager::CopyFolderByExceptExName(nulDir, P("copied"), "txt"); }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    try {
      op.run();
      ADD_FAILURE() << "accepted a name with a NUL";
    } catch (const fs::filesystem_error& e) {
      EXPECT_EQ(e.code(), std::errc::invalid_argument);
    }
    // Checked after each operation, not once at the end, so that damage is reported under the name
    // of the operation that did it.
    EXPECT_EQ(Bytes(important), "precious");
    EXPECT_EQ(Bytes(P("dir/inner.txt")), "inner");
  }
  EXPECT_EQ(list, (Strings{"txt"}));
  // The tests answer plainly: no file has such a name.
  EXPECT_FALSE(FileManager::IsFileExists(nul));
  EXPECT_FALSE(FileManager::IsDirectoryExists(nulDir));
  Strings left;
  for (const auto& e : fs::directory_iterator(root_)) left.push_back(e.path().filename().string());
  // directory_iterator promises no order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  // No "copy.txt", "moved" or "copied" either: a refused call must not leave a target or a new
  // folder behind.
  EXPECT_EQ(left, (Strings{"dir", "important"}));
}

TEST_F(FileManagerTest, PathWithoutSeparatorIsWrittenInTheCurrentFolder) {
  // Bare names are resolved against the current folder, so it is moved into the test's own folder;
  // TearDown moves it back.
  fs::current_path(root_);
  FileManager::SaveFile("plain.txt", "here", true);
  EXPECT_EQ(Bytes(P("plain.txt")), "here");
  // Without "/" the folder part ends at the last backslash (an ordinary name character here).
  FileManager::SaveFile("win\\dir\\f.txt", "w", true);
  // For the system "win\dir" is a single name, so one folder with a backslash in its name appears
  // directly under the root, not "dir" inside "win".
  EXPECT_TRUE(fs::is_directory(P("win\\dir")));
  // Nothing before the separator: no folder to create.
  EXPECT_NO_THROW(FileManager::CheckFileSavePath("/rooted.txt"));
  // The separator is at position 0, so the folder part is empty. The call must neither fail on the
  // empty name nor take "\x" as a folder to make.
  EXPECT_NO_THROW(FileManager::CheckFileSavePath("\\x"));
  EXPECT_FALSE(fs::exists(P("\\x")));
}

// The first call also has to create the folder and the file. Each call ends its text with a line
// end, which does not become an extra empty line when the lines are read back.
TEST_F(FileManagerTest, SaveLineAppendsLines) {
  const std::string path = P("log/lines.txt");
  FileManager::SaveLine(path, "one");
  FileManager::SaveLine(path, "two 二");
  EXPECT_EQ(Bytes(path), "one\ntwo 二\n");
  EXPECT_EQ(FileManager::ReadAllLines(path), (Strings{"one", "two 二"}));
}

TEST_F(FileManagerTest, EncodingsAndByteOrderMarks) {
  const std::string path = P("enc.txt");
  struct Case {
    const TextEncoding* encoding;
    std::string bytes;
  };
  // The character 中 is U+4E2D: bytes 2D 4E in little-endian UTF-16, 4E 2D in big-endian, D6 D0 in
  // GBK. The lengths count the mark too, 2+2+2 = 6 and 4+4+4 = 12. Literals are split before "a"
  // because it is a hex digit and would be read as part of the escape in front of it.
  const Case cases[] = {
      {&TextEncoding::Unicode(), std::string("\xFF\xFE" "a\0\x2D\x4E", 6)},
      {&TextEncoding::BigEndianUnicode(), std::string("\xFE\xFF\0a\x4E\x2D", 6)},
      {&TextEncoding::UTF32(), std::string("\xFF\xFE\0\0" "a\0\0\0\x2D\x4E\0\0", 12)},
      {&TextEncoding::UTF8(), "\xEF\xBB\xBF" "a中"},
      {&TextEncoding::UTF8NoBOM(), "a中"},
      {&TextEncoding::GBK(), "a\xD6\xD0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding->Charset);
    FileManager::SaveFileByCode(path, "a中", *c.encoding);
    EXPECT_EQ(Bytes(path), c.bytes);
    // The given encoding reads it; where a mark was written, the mark alone is enough.
    EXPECT_EQ(FileManager::ReadFileTextByEncode(path, *c.encoding), "a中");
    // UTF8NoBOM and GBK write no mark, so nothing in their files tells the encoding, and these
    // checks are left out. For the rest the mark outranks the encoding passed in: even ASCII gives
    // 中. The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to
    // be recognised first.
    if (!c.encoding->Preamble.empty()) {
      EXPECT_EQ(FileManager::ReadFileText(path, true), "a中");
      EXPECT_EQ(FileManager::ReadFileTextByEncode(path, TextEncoding::ASCII()), "a中");
      EXPECT_EQ(FileManager::ReadAllLines(path), (Strings{"a中"}));
    }
  }
  // A UTF-8 read keeps bytes that are not UTF-8 as they are.
  FileManager::SaveFileByCode(path, "中", TextEncoding::GBK());
  // D6 opens a two-byte UTF-8 sequence, but D0 is not a continuation byte, so the pair is invalid.
  // It must come back unchanged, not as replacement characters.
  EXPECT_EQ(FileManager::ReadFileText(path, true), "\xD6\xD0");
}

TEST_F(FileManagerTest, ABrokenUnitInAMarkedFileCostsOneCharacter) {
  using namespace std::string_literals;
  const std::string path = P("broken.txt");
  // U+FFFD, the replacement character, in UTF-8.
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes, text;
  };
  // The first two cases hold the unit DC00, a low surrogate with no high one before it; the last
  // two hold 0x110000, one past the highest code point 0x10FFFF. Just that unit may be replaced:
  // the letters after it must come through, so decoding has to go on at the next unit. The s
  // suffix keeps the NULs inside the literals.
  const Case cases[] = {
      {"\xFF\xFE" "a\0\x00\xDC" "b\0c\0"s, "a" + R + "bc"},
      {"\xFE\xFF" "\0a\xDC\x00\0b\0c"s, "a" + R + "bc"},
      {"\xFF\xFE\0\0" "a\0\0\0\x00\x00\x11\x00" "b\0\0\0"s, "a" + R + "b"},
      {"\0\0\xFE\xFF" "\0\0\0a\x00\x11\x00\x00" "\0\0\0b"s, "a" + R + "b"},
  };
  for (const Case& c : cases) {
    Write(path, c.bytes);
    EXPECT_EQ(FileManager::ReadFileText(path, true), c.text) << c.text;
  }
}

TEST_F(FileManagerTest, LinesSplitAtEveryLineEnd) {
  struct Case {
    std::string bytes;
    Strings lines;
  };
  // "\r\n" counts as one line end and a lone "\r" as another, so "\r\r\n" is two empty lines. A
  // line end closes a line and does not open a new one: "a\n" is one line, and a file with no
  // bytes has none. A leading UTF-8 mark is not part of the first line.
  const Case cases[] = {
      {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"", {}},
      {"\r\r\n", {"", ""}},
      {"\xEF\xBB\xBFx\ny", {"x", "y"}},
  };
  const std::string path = P("lines.txt");
  for (const Case& c : cases) {
    Write(path, c.bytes);
    EXPECT_EQ(FileManager::ReadAllLines(path), c.lines) << c.bytes;
  }
}

// Text reads give "" for a missing file, the same as for an empty one. Lines give nullopt, which
// differs from the empty list of an empty file, so a caller who must tell the two apart can do so
// there.
TEST_F(FileManagerTest, MissingFilesGiveNeutralResults) {
  const std::string missing = P("nope/none.txt");
  EXPECT_EQ(FileManager::ReadFileText(missing, true), "");
  EXPECT_EQ(FileManager::ReadFileTextByEncode(missing, TextEncoding::Unicode()), "");
  EXPECT_EQ(FileManager::ReadAllLines(missing), std::nullopt);
  EXPECT_EQ(FileManager::ReadFileBytes(missing), std::nullopt);
  EXPECT_EQ(FileManager::GetFileSize(missing), 0);
  EXPECT_FALSE(FileManager::IsFileExists(missing));
  EXPECT_FALSE(FileManager::IsFileExists(""));
  EXPECT_FALSE(FileManager::IsDirectoryExists(missing));
  // A folder is not a file.
  EXPECT_FALSE(FileManager::IsFileExists(root_));
  EXPECT_TRUE(FileManager::IsDirectoryExists(root_));
  // Linux lets a folder be opened for reading and fails at the read itself, so a check on opening
  // alone would not cover this case.
  EXPECT_EQ(FileManager::ReadFileText(root_, true), "");

  // 70000 is more than 65536: a size kept in 16 bits would come out as 4464, and a read that stops
  // after one 64 KiB block would be short.
  FileManager::SaveBytes(P("b.bin"), std::vector<uint8_t>(70000, 0x5A));
  EXPECT_EQ(FileManager::GetFileSize(P("b.bin")), 70000);
  EXPECT_EQ(FileManager::ReadFileBytes(P("b.bin"))->size(), 70000u);
}

// In contrast to reads of missing files, a write or a folder that cannot be made is reported by an
// exception, so the caller learns that nothing was stored.
TEST_F(FileManagerTest, FileSystemRefusalsReachTheCaller) {
  Write(P("file"), "x");
  EXPECT_THROW(FileManager::SaveFile(P("file/inner.txt"), "x", true), fs::filesystem_error);  // a file where a folder must be
  EXPECT_THROW(FileManager::SaveFile(root_, "x", true), fs::filesystem_error);                // a folder where the file must be
  EXPECT_THROW(FileManager::CheckDirection(P("file")), fs::filesystem_error);
}

// ------------------------------------------------------------------------ folders and deletion

TEST_F(FileManagerTest, CreateAndDelete) {
  FileManager::CheckDirection(P("x/y/z"));
  EXPECT_TRUE(fs::is_directory(P("x/y/z")));
  FileManager::CheckDirection(P("x/y/z"));  // already there
  Write(P("x/y/z/f.txt"), "f");
  FileManager::DelFile(P("x/y/z/f.txt"));
  EXPECT_FALSE(fs::exists(P("x/y/z/f.txt")));
  FileManager::DelFile(P("x/y/z/f.txt"));  // missing: nothing
  // Must do nothing rather than fail or delete: the folder still holds z, which the next check
  // relies on.
  FileManager::DelFile(P("x/y"));          // a folder is no file: nothing
  EXPECT_TRUE(fs::exists(P("x/y")));
  Write(P("x/y/z/g.txt"), "g");
  // Takes the whole tree with the file in it, so the folder need not be emptied first.
  FileManager::DelFolder(P("x"));
  EXPECT_FALSE(fs::exists(P("x")));
  FileManager::DelFolder(P("x"));  // missing: nothing
}

TEST_F(FileManagerTest, DelDirRemovesReadOnlyFilesAndNeverFollowsLinks) {
  Write(P("t/a.txt"), "a");
  Write(P("t/sub/b.txt"), "b");
  Write(P("t/sub/deeper/c.txt"), "c");
  fs::permissions(P("t/a.txt"), fs::perms::owner_read);
  fs::permissions(P("t/sub/deeper/c.txt"), fs::perms::owner_read);
  Write(P("outside/keep.txt"), "keep");
  // Two links lead out of the tree, one to a folder and one to a file. Deletion has to remove the
  // links themselves; entering the first would destroy outside/keep.txt.
  fs::create_directory_symlink(P("outside"), P("t/sub/link"));
  fs::create_symlink(P("outside/keep.txt"), P("t/filelink"));

  FileManager::DelDir(P("t"));
  EXPECT_FALSE(fs::exists(P("t")));
  EXPECT_EQ(Bytes(P("outside/keep.txt")), "keep");

  // A second DelDir on the same path throws, unlike DelFolder, which ignores a missing folder. The
  // two cannot simply be swapped.
  EXPECT_THROW(FileManager::DelDir(P("t")), fs::filesystem_error);
}

// A link named with a "/" after it ("cache/") is still the link: deleting it removes the link, never
// the files of the folder it points to.
TEST_F(FileManagerTest, DeletingALinkNamedWithASlashKeepsWhatItPointsTo) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> del;
  };
  const Case cases[] = {
      {"DelDir", [](const std::string& p) { FileManager::DelDir(p); }},
      {"DelFolder", [](const std::string& p) { FileManager::DelFolder(p); }},
  };
  for (const Case& c : cases) {
    // With a slash after it the system resolves the link to its folder, so the slashes have to be
    // taken off before the path is examined; two are tried in case just one is removed.
    for (const char* name : {"link/", "link//"}) {
      SCOPED_TRACE(std::string(c.what) + " " + name);
      Write(P("outside/keep.txt"), "keep");
      // Every round needs the link gone from the round before, as creating it over an existing one
      // would throw.
      fs::create_directory_symlink(P("outside"), P("link"));
      EXPECT_NO_THROW(c.del(P(name)));
      // symlink_status looks at the link itself. A plain exists check follows it and would also
      // report "missing" for a link left behind with its target deleted.
      EXPECT_FALSE(fs::exists(fs::symlink_status(P("link"))));
      EXPECT_EQ(Bytes(P("outside/keep.txt")), "keep");
    }
  }
}

// ------------------------------------------------------------------------ listing

namespace {
// root: a.txt b.Txt c. data z.png  sub1/{x.TXT y.png deep/w.txt}  sub2/v.txt
void MakeTree(const std::function<void(const std::string&, const std::string&)>& write) {
  // The write step is passed in because the fixture's Write is protected and this free function
  // cannot call it. Each file holds its own relative path as its text.
  for (const char* f : {"a.txt", "b.Txt", "c.", "data", "z.png", "sub1/x.TXT", "sub1/y.png", "sub1/deep/w.txt",
                        "sub2/v.txt"}) {
    write(f, f);
  }
}
}  // namespace

class FileManagerListing : public FileManagerTest {
 protected:
  void SetUp() override {
    // The base class has to run first: it sets root_, from which base_ is built.
    FileManagerTest::SetUp();
    base_ = P("tree");
    MakeTree([&](const std::string& rel, const std::string& text) { Write(base_ + "/" + rel, text); });
  }
  // Full paths of the given names under the tree.
  Strings Full(const Strings& rels) const {
    // Keeps the order of the given names, so comparing with a listing also checks the order of
    // that listing.
    Strings out;
    for (const std::string& r : rels) out.push_back(base_ + "/" + r);
    return out;
  }
  std::string base_;
};

// In each folder its files come first, sorted by name, then its subfolders one after another:
// everything under sub1, deep included, precedes sub2. GetAllFiles ignores case in the extension,
// and an empty filter takes every file.
TEST_F(FileManagerListing, AllFilesDepthFirstWithFilters) {
  struct Case {
    std::string filter;
    Strings expected;
  };
  const Case cases[] = {
      {"", {"a.txt", "b.Txt", "c.", "data", "z.png", "sub1/x.TXT", "sub1/y.png", "sub1/deep/w.txt", "sub2/v.txt"}},
      {"TXT", {"a.txt", "b.Txt", "sub1/x.TXT", "sub1/deep/w.txt", "sub2/v.txt"}},
      {"png", {"z.png", "sub1/y.png"}},
      {"data", {"data"}},  // a name without a dot is its own extension
      {"gif", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileManager::GetAllFiles(base_, c.filter), Full(c.expected)) << c.filter;

  // The exception compares case exactly: "txt" drops a.txt, sub1/deep/w.txt and sub2/v.txt but
  // keeps b.Txt and x.TXT, which the same filter in GetAllFiles would match.
  EXPECT_EQ(FileManager::GetAllFilesExcept(base_, "txt"),
            Full({"b.Txt", "c.", "data", "z.png", "sub1/x.TXT", "sub1/y.png"}));
  // nullopt means that the folder is missing; an existing folder without a match gives an empty
  // list, as "gif" does above.
  EXPECT_EQ(FileManager::GetAllFiles(P("missing"), ""), std::nullopt);
  EXPECT_EQ(FileManager::GetAllFilesExcept(P("missing"), "txt"), std::nullopt);
}

// These functions lower the entries of the list in place and then ignore case, so the caller sees
// its own list changed. With a missing folder they return before touching it.
TEST_F(FileManagerListing, ListVariantsLowerTheCallersList) {
  Strings include = {"PNG"};
  EXPECT_EQ(FileManager::GetAllFilesIncludeList(base_, include), Full({"z.png", "sub1/y.png"}));
  EXPECT_EQ(include, (Strings{"png"}));

  Strings except = {"TXT", "Png"};
  // Here .Txt and .TXT are dropped as well, in contrast to GetAllFilesExcept, so just the two
  // names without a usual extension remain.
  EXPECT_EQ(FileManager::GetAllFilesExceptList(base_, except), Full({"c.", "data"}));
  EXPECT_EQ(except, (Strings{"txt", "png"}));

  Strings untouched = {"PNG"};
  EXPECT_EQ(FileManager::GetAllFilesIncludeList(P("missing"), untouched), std::nullopt);
  EXPECT_EQ(FileManager::GetAllFilesExceptList(P("missing"), untouched), std::nullopt);
  EXPECT_EQ(untouched, (Strings{"PNG"}));
}

// Listings of a single folder do not lower anything: "TXT" matches none of the files directly in
// the tree, not even b.Txt, and the results stay out of sub1 and sub2.
TEST_F(FileManagerListing, SingleFolderListingsCompareExactly) {
  EXPECT_EQ(FileManager::GetSubFiles(base_, ""), Full({"a.txt", "b.Txt", "c.", "data", "z.png"}));
  EXPECT_EQ(FileManager::GetSubFiles(base_, "TXT"), Strings{});
  EXPECT_EQ(FileManager::GetSubFiles(base_, "txt"), Full({"a.txt"}));
  EXPECT_EQ(FileManager::GetSubFilesExcept(base_, "txt"), Full({"b.Txt", "c.", "data", "z.png"}));
  EXPECT_EQ(FileManager::GetSubFilesIncude(base_, {"txt", "png", "PNG"}), Full({"a.txt", "z.png"}));
  EXPECT_EQ(FileManager::GetSubFolders(base_), Full({"sub1", "sub2"}));
  EXPECT_EQ(FileManager::GetSubFolders(base_ + "/sub2"), Strings{});

  // For a missing folder the file listings give an empty list, while GetSubFolders gives nullopt;
  // an existing folder without subfolders gives an empty list, as sub2 shows above.
  EXPECT_EQ(FileManager::GetSubFiles(P("missing"), ""), Strings{});
  EXPECT_EQ(FileManager::GetSubFilesExcept(P("missing"), "x"), Strings{});
  EXPECT_EQ(FileManager::GetSubFilesIncude(P("missing"), {"x"}), Strings{});
  EXPECT_EQ(FileManager::GetSubFolders(P("missing")), std::nullopt);
}

TEST_F(FileManagerListing, ListingsGiveFullSlashPaths) {
  fs::current_path(root_);
  // The results start from the real current folder, while the temporary folder's name may itself
  // run through a link, so the expected paths are built from the canonical one.
  const std::string abs = fs::canonical(base_).string();
  // "." and the doubled slash have to vanish from the results, and ".." on the next line has to be
  // worked out so that the tree itself is listed.
  EXPECT_EQ(FileManager::GetSubFiles("tree/./sub1//", "png"), (Strings{abs + "/sub1/y.png"}));
  EXPECT_EQ(FileManager::GetSubFolders("tree/sub1/.."), (Strings{abs + "/sub1", abs + "/sub2"}));
  // A backslash inside a name comes out as "/".
  Write(base_ + "/sub2/back\\slash.txt", "b");
  EXPECT_EQ(FileManager::GetSubFiles(base_ + "/sub2", "txt"), Full({"sub2/back/slash.txt", "sub2/v.txt"}));
}

TEST_F(FileManagerListing, LinksToFoldersAreNotEntered) {
  fs::create_directory_symlink(base_, base_ + "/sub1/up");  // a loop
  Write(P("other/o.txt"), "o");
  fs::create_directory_symlink(P("other"), base_ + "/sub2/side");  // out of the tree
  fs::create_symlink(P("other/o.txt"), base_ + "/sub2/o-link.txt");  // a link to a file is a file
  fs::create_symlink(P("nowhere"), base_ + "/sub2/broken.txt");
  auto all = FileManager::GetAllFiles(base_, "txt");
  // Stops the test here if there is no list, since the next check dereferences it.
  ASSERT_TRUE(all);
  // Nothing from up or side is listed, so o.txt is absent. Links to files are listed under their
  // own names, and broken.txt counts as a file although its target does not exist.
  EXPECT_EQ(*all, Full({"a.txt", "b.Txt", "sub1/x.TXT", "sub1/deep/w.txt", "sub2/broken.txt", "sub2/o-link.txt",
                        "sub2/v.txt"}));
  // A link to a folder is also left out of the subfolders, so side appears in neither kind of
  // listing.
  EXPECT_EQ(FileManager::GetSubFolders(base_ + "/sub2"), Strings{});
  EXPECT_EQ(FileManager::GetSubFiles(base_ + "/sub2", "txt"), Full({"sub2/broken.txt", "sub2/o-link.txt", "sub2/v.txt"}));
}

// Each folder of a chain links twice to the next one: walking the links would list 2^n copies.
TEST_F(FileManagerTest, AChainOfDoubleLinksIsListedOnce) {
  const int depth = 12;
  Strings expected;
  // The number is padded to two digits so that sorting by name follows the count; unpadded, "c10"
  // would come before "c2" and the expected order would be wrong.
  const auto dir = [&](int i) { return P("chain/c" + std::string(i < 10 ? "0" : "") + std::to_string(i)); };
  for (int i = 0; i < depth; ++i) {
    Write(dir(i) + "/f.txt", "f");
    expected.push_back(dir(i) + "/f.txt");
    if (i + 1 < depth) {
      // The target folder is made in the next round, so the link dangles for a moment; the last
      // folder gets no links because none follows it.
      fs::create_directory_symlink(dir(i + 1), dir(i) + "/a");
      fs::create_directory_symlink(dir(i + 1), dir(i) + "/b");
    }
  }
  // Following the links would list 8178 paths, the sum of 2^k - 1 for k from 1 to 12, in place of
  // these 12.
  EXPECT_EQ(FileManager::GetAllFiles(P("chain"), "txt"), expected);
  FileManager::CopyFolder(P("chain"), P("copy"));
  EXPECT_TRUE(fs::exists(P("copy/c05/f.txt")));
  EXPECT_FALSE(fs::exists(P("copy/c00/a")));
}

// A folder reached through a link is skipped, not copied as a link and not copied with its
// contents, so files from outside the source do not end up in the copy.
TEST_F(FileManagerTest, CopyFolderLeavesFoldersBehindLinksOutOfTheTree) {
  Write(P("src/in.txt"), "in");
  Write(P("secret/key.txt"), "secret");
  fs::create_directory_symlink(P("secret"), P("src/sub"));
  FileManager::CopyFolder(P("src"), P("dst"));
  EXPECT_EQ(Bytes(P("dst/in.txt")), "in");
  EXPECT_FALSE(fs::exists(P("dst/sub")));
  EXPECT_FALSE(fs::exists(P("dst/sub/key.txt")));
}

// ------------------------------------------------------------------------ copying and moving

TEST_F(FileManagerTest, CopyFileTakesTheSourcesPermissions) {
  Write(P("run.sh"), "#!/bin/sh");
  // Mode 0740 against 0600 on the existing target. The loop covers both ways to go wrong: keeping
  // the old target's mode, and giving a new file the default one.
  fs::permissions(P("run.sh"), fs::perms::owner_all | fs::perms::group_read);
  Write(P("out/run.sh"), "old");
  fs::permissions(P("out/run.sh"), fs::perms::owner_read | fs::perms::owner_write);
  for (const char* target : {"out/run.sh", "out/new.sh"}) {
    SCOPED_TRACE(target);
    FileManager::CopyFile(P("run.sh"), P(target));
    EXPECT_EQ(Bytes(P(target)), "#!/bin/sh");
    EXPECT_EQ(fs::status(P(target)).permissions(), fs::perms::owner_all | fs::perms::group_read);
  }
  // Two entries are the two targets, so no temporary file is left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(P("out")), fs::directory_iterator()), 2);
  // A file copied onto itself stays as it was.
  FileManager::CopyFile(P("run.sh"), P("run.sh"));
  // Source and target are the same file here, so emptying the target before reading the source
  // would lose the content.
  EXPECT_EQ(Bytes(P("run.sh")), "#!/bin/sh");
}

TEST_F(FileManagerTest, CopyFileCreatesFoldersAndOverwrites) {
  // The source is looked for before any folder is made, so a missing one leaves no empty "out"
  // behind.
  FileManager::CopyFile(P("none.txt"), P("out/none.txt"));
  EXPECT_FALSE(fs::exists(P("out")));

  Write(P("src.txt"), "new");
  FileManager::CopyFile(P("src.txt"), P("out/deep/copy.txt"));
  EXPECT_EQ(Bytes(P("out/deep/copy.txt")), "new");
  Write(P("src.txt"), "newer");
  FileManager::CopyFile(P("src.txt"), P("out/deep/copy.txt"));
  EXPECT_EQ(Bytes(P("out/deep/copy.txt")), "newer");
  EXPECT_EQ(Bytes(P("src.txt")), "newer");
}

// A plain rename on POSIX silently replaces an existing file, so the refusal has to come from
// MoveFile. Both files must keep their content afterwards.
TEST_F(FileManagerTest, MoveFileRefusesAnExistingTarget) {
  FileManager::MoveFile(P("none.txt"), P("t.txt"));
  EXPECT_FALSE(fs::exists(P("t.txt")));

  Write(P("a.txt"), "a");
  FileManager::MoveFile(P("a.txt"), P("b.txt"));
  EXPECT_FALSE(fs::exists(P("a.txt")));
  EXPECT_EQ(Bytes(P("b.txt")), "a");

  Write(P("c.txt"), "c");
  EXPECT_THROW(FileManager::MoveFile(P("c.txt"), P("b.txt")), fs::filesystem_error);
  EXPECT_EQ(Bytes(P("b.txt")), "a");
  EXPECT_EQ(Bytes(P("c.txt")), "c");

  // Unlike CopyFile, MoveFile does not create the target's folders; the move fails and the source
  // stays where it was.
  EXPECT_THROW(FileManager::MoveFile(P("c.txt"), P("no/such/folder/c.txt")), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(P("no")));
  EXPECT_EQ(Bytes(P("c.txt")), "c");
}

TEST_F(FileManagerTest, MoveFolderReplacesOnlyAnEmptyTarget) {
  Write(P("src/x/y.txt"), "y");
  FileManager::CheckDirection(P("empty"));
  // An existing target is accepted while it is empty: the moved tree takes its place and does not
  // land inside it as "empty/src".
  FileManager::MoveFolder(P("src"), P("empty"));
  EXPECT_FALSE(fs::exists(P("src")));
  EXPECT_EQ(Bytes(P("empty/x/y.txt")), "y");

  // Here the missing parents are created, which MoveFile does not do.
  FileManager::MoveFolder(P("empty"), P("new/parents/dst"));
  EXPECT_EQ(Bytes(P("new/parents/dst/x/y.txt")), "y");

  Write(P("full/keep.txt"), "k");
  // The refusal has to come before anything moves: neither tree may be merged, emptied or partly
  // transferred.
  EXPECT_THROW(FileManager::MoveFolder(P("new/parents/dst"), P("full")), fs::filesystem_error);
  EXPECT_EQ(Bytes(P("full/keep.txt")), "k");
  EXPECT_EQ(Bytes(P("new/parents/dst/x/y.txt")), "y");

  FileManager::MoveFolder(P("missing"), P("t"));
  EXPECT_FALSE(fs::exists(P("t")));
}

TEST_F(FileManagerTest, CopyFolderKeepsTheTree) {
  for (const char* f : {"srcfolder/x/y.txt", "srcfolder/top.png", "srcfolder/x/z/w.TXT"}) Write(P(f), f);
  // The copy derives each target by cutting the source's text out of the listed full paths, so the
  // source is given as the full canonical path to get a clean tree under the target.
  const std::string org = fs::canonical(P("srcfolder")).string();

  FileManager::CopyFolder(org, P("b/dst"));
  EXPECT_EQ(Bytes(P("b/dst/x/y.txt")), "srcfolder/x/y.txt");
  EXPECT_EQ(Bytes(P("b/dst/top.png")), "srcfolder/top.png");
  EXPECT_EQ(Bytes(P("b/dst/x/z/w.TXT")), "srcfolder/x/z/w.TXT");

  // The include form ignores case and so takes w.TXT as well, whereas the except form below does
  // not, so w.TXT appears in both copies.
  FileManager::CopyFolderByExName(org, P("only"), "txt");
  EXPECT_TRUE(fs::exists(P("only/x/y.txt")));
  EXPECT_TRUE(fs::exists(P("only/x/z/w.TXT")));
  EXPECT_FALSE(fs::exists(P("only/top.png")));

  FileManager::CopyFolderByExceptExName(org, P("except"), "txt");
  EXPECT_FALSE(fs::exists(P("except/x/y.txt")));
  EXPECT_TRUE(fs::exists(P("except/x/z/w.TXT")));  // the exception compares exactly
  EXPECT_TRUE(fs::exists(P("except/top.png")));

  FileManager::CopyFolder(P("missing"), P("never"));
  EXPECT_FALSE(fs::exists(P("never")));
}

TEST_F(FileManagerTest, CopyFolderWithARelativeSourceRemovesOnlyThatText) {
  // The listing has full paths; only the text "srcfolder" is cut out of them, so the target keeps
  // the source's absolute folder: <dst>/<root>//x/y.txt.
  Write(P("srcfolder/x/y.txt"), "y");
  fs::current_path(root_);
  const std::string absRoot = fs::canonical(root_).string();
  // With the root at /t, the listed /t/srcfolder/x/y.txt becomes /t//x/y.txt, and that is appended
  // to the target. Callers who want x/y.txt directly under the target have to pass the full path.
  FileManager::CopyFolder("srcfolder", P("dst"));
  EXPECT_EQ(Bytes(P("dst") + absRoot + "//x/y.txt"), "y");
}

// A rename cannot cross file systems, so the move has to copy the file and then delete the source.
// The rules of the plain move must still hold: no overwriting, and no loss when it fails.
TEST_F(FileManagerTest, MoveFileAcrossFileSystems) {
  // Memory-backed /dev/shm is usually another file system than the temporary folder.
  std::error_code ec;
  if (!fs::is_directory("/dev/shm", ec)) GTEST_SKIP() << "no /dev/shm";
  std::string pattern = "/dev/shm/qv-fm-XXXXXX";
  if (!mkdtemp(pattern.data())) GTEST_SKIP() << "cannot write /dev/shm";
  const std::string other = pattern;
  struct stat a {}, b {};
  ::stat(other.c_str(), &a);
  ::stat(root_.c_str(), &b);
  // Equal device numbers mean one file system, where a rename would work and the copying path
  // would not be reached.
  if (a.st_dev == b.st_dev) {
    // This folder lies outside root_, so TearDown does not remove it, and GTEST_SKIP returns at
    // once; it has to be deleted first.
    fs::remove_all(other, ec);
    GTEST_SKIP() << "same file system";
  }
  Write(other + "/m.txt", "moved");
  Write(P("taken.txt"), "taken");
  EXPECT_THROW(FileManager::MoveFile(other + "/m.txt", P("taken.txt")), fs::filesystem_error);
  EXPECT_EQ(Bytes(P("taken.txt")), "taken");
  FileManager::MoveFile(other + "/m.txt", P("m.txt"));
  EXPECT_EQ(Bytes(P("m.txt")), "moved");
  EXPECT_FALSE(fs::exists(other + "/m.txt"));

  // A copy that fails half way (the file-size limit, as a full disk) leaves the source and no cut
  // target behind, so that the move can be tried again.
  const std::string big(64 * 1024, 'b');
  Write(other + "/big.txt", big);
  // A child takes the limit so that the parent can repeat the move without it. The 64 KiB file
  // passes the 4096 bytes partway through the copy; the result numbers mean the same as in the
  // failed save test.
  const int rc = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 2;
    try {
      FileManager::MoveFile(other + "/big.txt", P("big.txt"));
    } catch (const fs::filesystem_error& e) {
      return e.code() == std::errc::file_too_large ? 0 : 3;
    }
    return 4;
  });
  EXPECT_EQ(rc, 0);
  // The source may be deleted only after a complete copy, so it must still be whole here.
  EXPECT_EQ(Bytes(other + "/big.txt"), big);
  Strings left;
  for (const auto& e : fs::directory_iterator(root_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // Neither big.txt nor a temporary file may remain; a cut big.txt would also make the second move
  // fail, as an existing target is refused.
  EXPECT_EQ(left, (Strings{"m.txt", "taken.txt"}));
  FileManager::MoveFile(other + "/big.txt", P("big.txt"));
  EXPECT_EQ(Bytes(P("big.txt")), big);
  fs::remove_all(other, ec);
}
