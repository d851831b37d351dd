// The plain-file route with and without its symbols, a failed fetch, the local-script route, and
// the bundle route's reader.
#include "tests/boot_host/host_fixture.h"

#include <zip.h>

#include "boot/compiled_entry_types.h"

namespace host_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(HostTest, PlainFilesWithSymbolsLoadUnderTheirChunkNameAndStartTheDebugger) {
  WriteAssembly(kRecorder, kSymbols);
  std::vector<int> ports;
  std::string chunk;
  HotFixManager::StartDebugService = [&](engine::AppDomain& d, int port) {
    ports.push_back(port);
    chunk = d.symbols().chunk;
  };
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_EQ(ports, (std::vector<int>{56000}));
  EXPECT_EQ(chunk, "@HotFix_Project/Main.lua");
  EXPECT_FALSE(Has("webRequest error"));
}

TEST_F(HostTest, PlainFilesWithoutSymbolsLoggedAndLoadedWithoutTheDebugger) {
  WriteAssembly(kRecorder);
  int debuggerStarts = 0;
  HotFixManager::StartDebugService = [&](engine::AppDomain&, int) { ++debuggerStarts; };
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_TRUE(Has("webRequest error"));
  EXPECT_EQ(debuggerStarts, 0);
  EXPECT_EQ(HotFixManager::Appdomain().symbols().chunk, "");
}

TEST_F(HostTest, AMissingAssemblyLogsAndEndsTheRoute) {
  int failures = 0;
  HotFixManager::OnLoadFailed = [&](const std::string&) { ++failures; };
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntil([&] { return Has("webRequest error"); }));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(engine::WebRequest::InFlightCount(), 0);
  auto texts = console.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "webRequest error"), 1);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(failures, 0);
}

TEST_F(HostTest, LocalScriptRunsTheCompiledEntryTypeAtOnce) {
  AppConfig::IsLocalScript = true;
  HotFixManager::SentMsg("pay", "early");
  HotFixManager::Start();
  EXPECT_TRUE(Has("sthnouse.Main.Start"));
  HotFixManager::GameStart();
  EXPECT_EQ(console.texts(), (Strings{"sthnouse.Main.Start", "sthnouse.Main.GameStart", "sthnouse.Main.Msg pay early"}));
  Frame();
  Frame();
  EXPECT_EQ(SthnouseMain::updates(), 2);
  EXPECT_EQ(SthnouseMain::lateUpdates(), 2);
  HotFixManager::Pause(true);
  HotFixManager::Quit();
  EXPECT_TRUE(Has("sthnouse.Main.Pause true"));
  EXPECT_TRUE(Has("sthnouse.Main.Quit"));
  EXPECT_EQ(engine::WebRequest::InFlightCount(), 0);
}

TEST_F(HostTest, CompiledEntryTypesAreFoundWithoutRegardToCase) {
  const CompiledEntryType& main = CompiledEntryTypes::Find("sthnouse.Main");
  for (const char* name : {"STHNOUSE.MAIN", "sthnouse.main", "SthNouse.mAIN"}) {
    EXPECT_EQ(&CompiledEntryTypes::Find(name), &main) << name;
  }
  EXPECT_THROW(CompiledEntryTypes::Find("sthnouse.Mai"), std::invalid_argument);
  EXPECT_THROW(CompiledEntryTypes::Add(CompiledEntryType("STHNOUSE.main", {})), std::invalid_argument);
  // Methods are matched exactly, as reflection does; a wrong argument fails the call.
  EXPECT_THROW(main.Invoke("start"), std::invalid_argument);
  EXPECT_THROW(main.Invoke("Msg", {std::string("only one")}), std::invalid_argument);
  EXPECT_THROW(main.Invoke("Pause", {std::string("yes")}), std::invalid_argument);
}

// Writes the hot-update bundle "hotfix/hotfix" under `head` with the given entries.
void WriteBundle(const std::filesystem::path& head, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::filesystem::create_directories(head / "hotfix");
  int err = 0;
  zip_t* z = zip_open((head / "hotfix" / "hotfix").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (auto& [name, bytes] : entries) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST_F(HostTest, BundleRouteLoadsTheDllAssetOfTheHotfixBundleWithoutSymbols) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    TearDown();
    SetUp();
    auto head = dir / "AssetBundles" / "Android";
    WriteBundle(head, {{"readme.txt", "other asset"}, {"HotFix_Project_dll_res", kRecorder}});
    // Symbol files beside the program are not the bundle route's.
    WriteAssembly("error('the plain files are not read')", kSymbols);
    AppConfig::ResouceType = type;
    AppConfig::AB_PATH_HEAD = head.string();
    int debuggerStarts = 0;
    HotFixManager::StartDebugService = [&](engine::AppDomain&, int) { ++debuggerStarts; };
    HotFixManager::Start();
    HotFixManager::GameStart();
    ASSERT_TRUE(FramesUntilStarted());
    EXPECT_EQ(console.texts()[0], (head / "hotfix" / "hotfix").string());
    EXPECT_EQ(Entries(), (Strings{"Start", "GameStart", "LateUpdate"}));
    EXPECT_EQ(debuggerStarts, 0);
    EXPECT_EQ(HotFixManager::Appdomain().symbols().chunk, "");
  }
}

TEST_F(HostTest, ABundleThatDoesNotLoadOrLacksTheAssetEndsTheRoute) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::pair<std::string, std::string>>> entries;  // none: no file
  };
  const Case cases[] = {
      {"no bundle file", std::nullopt},
      {"no dll asset", std::vector<std::pair<std::string, std::string>>{{"HotFix_Project_pdb_res", "{}"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto head = dir / "AssetBundles" / "Android";
    if (c.entries) WriteBundle(head, *c.entries);
    AppConfig::ResouceType = 2;
    AppConfig::AB_PATH_HEAD = head.string();
    bool failed = false;
    HotFixManager::OnLoadFailed = [&](const std::string&) { failed = true; };
    HotFixManager::Start();
    HotFixManager::GameStart();
    for (int i = 0; i < 60; ++i) {
      engine::WebRequest::WaitForActivity(1);
      Frame();
    }
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(failed);
    EXPECT_FALSE(HotFixManager::Appdomain().loaded());
  }
}

}  // namespace
}  // namespace host_test
