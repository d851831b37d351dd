// The sample package as the build packs it: the zip holds the one asset, and the plain-file layout
// runs end to end through the host with the shell's registered services.
#include "tests/boot_host/host_fixture.h"

#include <zip.h>

#include "engine/assets/package_signature.h"

namespace host_test {
namespace {

const std::filesystem::path kOut = QV_HOTFIX_OUT;

const std::filesystem::path kPackage = kOut / "hotfix" / (std::string("hotfix_") + QV_HOTFIX_VERSION + ".zip");

TEST(HotfixPackage, ZipHoldsTheDllAssetWithTheChunkBytes) {
  int err = 0;
  zip_t* z = zip_open(kPackage.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr) << kPackage;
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

// The build signs the package with its development key, whose public key is the installed
// settings file's "hotfix_public_key".
TEST(HotfixPackage, TheBuildSignsThePackageWithItsDevelopmentKey) {
  std::string devPublic = ReadFile(std::filesystem::path(QV_DEV_KEY_DIR) / "hotfix_dev.pub");
  while (!devPublic.empty() && devPublic.back() == '\n') devPublic.pop_back();
  ASSERT_EQ(engine::Settings::Get("hotfix_public_key"), devPublic);
  const std::string package = ReadFile(kPackage);
  const std::string sig = ReadFile(engine::PackageSignature::SignaturePath(kPackage.string()));
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(package.data()), package.size());
  auto check = engine::PackageSignature::Verify(bytes, sig, devPublic);
  EXPECT_TRUE(check) << check.error;
}

// Resource type 0 reads the plain files with their symbols; 2 reads the package as the bundle
// "hotfix/hotfix" with its signature "hotfix/hotfix.sig", the way the package check stores them.
TEST_P(SampleTest, TheSamplePackageRunsEndToEnd) {
  AppConfig::ResouceType = GetParam();
  if (GetParam() == 0) {
    std::filesystem::copy(kOut / "HotFix_Project", dir / "HotFix_Project", std::filesystem::copy_options::recursive);
  } else {
    std::filesystem::create_directories(BundlePath().parent_path());
    std::filesystem::copy_file(kPackage, BundlePath());
    std::filesystem::copy_file(kPackage.string() + ".sig", BundlePath().string() + ".sig");
    UseBundleRoute();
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
