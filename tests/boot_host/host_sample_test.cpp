// The sample package as the build packs it: the zip holds the one asset, and the plain-file layout
// runs end to end through the host with the shell's registered services.
#include "tests/boot_host/host_fixture.h"

#include <zip.h>

#include <sstream>

namespace host_test {
namespace {

const std::filesystem::path kOut = QV_HOTFIX_OUT;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HotfixPackage, ZipHoldsTheDllAssetWithTheChunkBytes) {
  auto zipPath = kOut / "hotfix" / (std::string("hotfix_") + QV_HOTFIX_VERSION + ".zip");
  int err = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr) << zipPath;
  ASSERT_EQ(zip_get_num_entries(z, 0), 1);
  EXPECT_STREQ(zip_get_name(z, 0, 0), "HotFix_Project_dll_res");
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
  std::string bytes(st.size, '\0');
  zip_file_t* f = zip_fopen_index(z, 0, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(zip_fread(f, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
  zip_fclose(f);
  zip_close(z);
  EXPECT_EQ(bytes, ReadFile(kOut / "HotFix_Project" / "StreamingAssets" / "HotFix_Project.dll"));
  EXPECT_EQ(bytes, ReadFile(std::filesystem::path(QV_SOURCE_DIR) / "hotfix" / "Main.lua"));
}

class SampleTest : public HostTest, public ::testing::WithParamInterface<int> {};

// Resource type 0 reads the plain files with their symbols; 2 reads the package as the bundle
// "hotfix/hotfix", the way the package check stores it.
TEST_P(SampleTest, TheSamplePackageRunsEndToEnd) {
  AppConfig::ResouceType = GetParam();
  if (GetParam() == 0) {
    std::filesystem::copy(kOut / "HotFix_Project", dir / "HotFix_Project", std::filesystem::copy_options::recursive);
  } else {
    auto head = dir / "AssetBundles" / "Android";
    std::filesystem::create_directories(head / "hotfix");
    std::filesystem::copy_file(kOut / "hotfix" / (std::string("hotfix_") + QV_HOTFIX_VERSION + ".zip"), head / "hotfix" / "hotfix");
    AppConfig::AB_PATH_HEAD = head.string();
  }
  int debugger = 0;
  HotFixManager::StartDebugService = [&](engine::AppDomain&, int) { ++debugger; };
  HotFixManager::SentMsg("msg", "hello");
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntil([&] { return Has("HotFix_Project.Main Msg msg hello"); }))
      << ::testing::PrintToString(console.texts());
  EXPECT_EQ(debugger, GetParam() == 0 ? 1 : 0);
  EXPECT_TRUE(Has(R"(HotFix_Project.Main Start [1,"coin",10])"));
  EXPECT_TRUE(Has("HotFix_Project.Main GameStart"));
  EXPECT_TRUE(console.texts(engine::LogType::Error).empty()) << console.texts(engine::LogType::Error)[0];

  // Its timer beats once per second of game time while frames run.
  for (int i = 0; i < 150; ++i) Frame();
  engine::AppDomain& d = HotFixManager::Appdomain();
  d.DoString("__t = HotFix_Project.Main.timerTicks; __f = HotFix_Project.Main.frames");
  lua_getglobal(d.state(), "__t");
  lua_getglobal(d.state(), "__f");
  EXPECT_EQ(lua_tointeger(d.state(), -2), 2);
  EXPECT_GE(lua_tointeger(d.state(), -1), 150);
  lua_pop(d.state(), 2);

  HotFixManager::SentMsg("pay", "{}");
  HotFixManager::Pause(true);
  HotFixManager::Quit();
  EXPECT_TRUE(Has("HotFix_Project.Main Msg pay {}"));
  EXPECT_TRUE(Has("HotFix_Project.Main Pause true"));
  EXPECT_TRUE(Has("HotFix_Project.Main Quit"));
}

INSTANTIATE_TEST_SUITE_P(Routes, SampleTest, ::testing::Values(0, 2));

}  // namespace
}  // namespace host_test
