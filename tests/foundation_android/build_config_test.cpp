// The Android build configuration and the external-storage fallback of the local data root, read
// from the stand-in Android part in the real JVM.
#include <gtest/gtest.h>

#include "engine/android/android.h"
#include "engine/core/console.h"
#include "foundation/android_build_config.h"
#include "foundation/android_paths.h"
#include "foundation/app_config.h"

using engine::AndroidJavaClass;
using engine::Console;

namespace {

constexpr const char* kBuildConfig = "com.velmor.AI.lorvantiquel.BuildConfig";

// The function-local static looks the Java class up on the first call, not during static
// initialization, and every later call shares that one object.
const AndroidJavaClass& Recorder() {
  static AndroidJavaClass recorder("com.velmor.AI.lorvantiquel.testing.Recorder");
  return recorder;
}
void SetString(const char* field, const std::string& v) { Recorder().CallStatic<void>("setStaticString", kBuildConfig, field, v); }
void SetInt(const char* field, int v) { Recorder().CallStatic<void>("setStaticInt", kBuildConfig, field, v); }

// Both the AppConfig statics and the Java recorder outlive a single test, so SetUp resets both.
// TearDown resets only the recorder; changed AppConfig values stay until the next ResetToDefaults.
class AndroidBuildConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    AppConfig::ResetToDefaults();
    Recorder().CallStatic<void>("reset");
  }
  void TearDown() override { Recorder().CallStatic<void>("reset"); }
};

TEST_F(AndroidBuildConfig, EveryFieldIsStoredAndTheHeadGetsTheAssetFolder) {
  SetString("BUILD_TYPE", "release");
  SetString("FLAVOR", "box");
  SetInt("VERSION_CODE", 152);
  SetString("APP_LOG_URL", "https://log.example");
  SetString("VERSION_NAME", "1.5.2");
  SetString("CHANNEL", " -17 ");  // a sign and surrounding white space are allowed
  SetString("APP_ID", "KQ001");
  // The capture has to exist before the read, because the empty-console check stands for "no
  // exception was reported".
  Console::Capture console;
  ReadAndroidBuildConfig();
  EXPECT_TRUE(console.texts().empty());
  EXPECT_EQ(AppConfig::BUILD_TYPE, "release");
  EXPECT_EQ(AppConfig::FLAVOR, "box");
  EXPECT_EQ(AppConfig::PACKAGE_VERSION_CODE, 152);
  EXPECT_EQ(AppConfig::APP_LOG_URL, "https://log.example");
  // ASSET_TYPE and APP_ASSETS_URL are not set in this test, so this value and the base of the head
  // below come from the state after the reset. Type 1 then adds "/epg_tevrak_hd_test" to that
  // base.
  EXPECT_EQ(AppConfig::ASSET_TYPE, 1);
  EXPECT_EQ(AppConfig::APP_VERSION, "1.5.2");
  EXPECT_EQ(AppConfig::CHANNEL_CODE, -17);
  EXPECT_EQ(AppConfig::APP_CODE, "KQ001");
  EXPECT_EQ(AppConfig::ResouceType, 2);
  EXPECT_EQ(AppConfig::APP_ASSETS_URL_HEAD, "http://127.0.0.1:777/epg_tevrak_hd_test");
}

TEST_F(AndroidBuildConfig, AssetFolderByAssetType) {
  struct Case {
    int assetType;
    std::string assetsUrl;
    std::string head;
  };
  const std::string lan = AppConfig::LanAssetRoot();
  // Types 1 and 2 append their own folder to the configured URL. Other values, 0 as well as the
  // unlisted 7, ignore the URL and build the head from the LAN root.
  const Case cases[] = {
      {1, "http://cdn.example/ab", "http://cdn.example/ab/epg_tevrak_hd_test"},
      {2, "http://cdn.example/ab/", "http://cdn.example/ab/epg_tevrak_hd"},  // no doubled "/"
      {0, "http://cdn.example/ab", lan + "/tevrak/local/PoolABAssets"},
      {7, "http://cdn.example/ab", lan + "/tevrak/local/PoolABAssets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assetType);
    // Without this reset, ResouceType would still be 2 from the previous case and its check would
    // prove nothing. The recorder is not reset here, so each case sets both fields it depends on.
    AppConfig::ResetToDefaults();
    SetInt("ASSET_TYPE", c.assetType);
    SetString("APP_ASSETS_URL", c.assetsUrl);
    ReadAndroidBuildConfig();
    EXPECT_EQ(AppConfig::APP_ASSETS_URL_HEAD, c.head);
    EXPECT_EQ(AppConfig::ResouceType, 2);
  }
}

TEST_F(AndroidBuildConfig, AMalformedChannelKeepsTheValuesNotYetRead) {
  // In turn: trailing letter, empty text, a number above the 32-bit maximum of 2147483647, two
  // signs, and white space between digits.
  for (const std::string channel : {"12a", "", "99999999999", "+-3", "1 2"}) {
    SCOPED_TRACE(channel);
    AppConfig::ResetToDefaults();
    // Zero differs from the 2 that a complete read stores, so the last check can tell that the
    // read stopped before that assignment.
    AppConfig::ResouceType = 0;
    AppConfig::CHANNEL_CODE = 1033;  // as the fake pose source would set them
    AppConfig::APP_CODE = "KQ002";
    SetString("CHANNEL", channel);
    SetString("APP_ASSETS_URL", "http://raw.example");
    SetString("VERSION_NAME", "9.9");
    Console::Capture console;
    ReadAndroidBuildConfig();
    auto lines = console.texts();
    // A fatal assertion, since the next lines index both entries. If it fails, the remaining
    // channel strings are not tried.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Exception during BuildConfig:");
    EXPECT_NE(lines[1].find("CHANNEL"), std::string::npos) << lines[1];
    // Read before the failure: taken.
    EXPECT_EQ(AppConfig::BUILD_TYPE, "debug");
    EXPECT_EQ(AppConfig::FLAVOR, "tv");
    EXPECT_EQ(AppConfig::PACKAGE_VERSION_CODE, 140);
    // The raw URL is stored before CHANNEL is parsed and the folder is added only afterwards. With
    // ASSET_TYPE 1, a complete read would have ended in "/epg_tevrak_hd_test".
    EXPECT_EQ(AppConfig::APP_ASSETS_URL_HEAD, "http://raw.example");  // not extended
    EXPECT_EQ(AppConfig::APP_LOG_URL, "https://127.0.0.1:8443");
    EXPECT_EQ(AppConfig::ASSET_TYPE, 1);
    EXPECT_EQ(AppConfig::APP_VERSION, "9.9");
    // Not reached: kept.
    EXPECT_EQ(AppConfig::CHANNEL_CODE, 1033);
    EXPECT_EQ(AppConfig::APP_CODE, "KQ002");
    EXPECT_EQ(AppConfig::ResouceType, 0);
  }
}

TEST(AndroidPaths, ExternalFilesFolderOfThePackage) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string expected;
  };
  auto storage = [](const char* root) {
    if (root) Recorder().CallStatic<void>("setExternalStorage", root);
  };
  // The set-up steps are stored as callables so that each runs after the reset of its own
  // iteration. A missing package name leaves an empty segment, hence "data//files", while a
  // missing storage root gives an empty result even with an activity installed.
  const Case cases[] = {
      {"root and package", [&] {
         storage("/storage/emulated/0");
         Recorder().CallStatic<engine::AndroidJavaObject>("installActivity", "main");
         Recorder().CallStatic<void>("setPackageName", "com.velmor.AI.lorvantiquel");
       },
       "/storage/emulated/0/Android/data/com.velmor.AI.lorvantiquel/files"},
      {"package name unreadable", [&] {
         storage("/storage/emulated/0");
         Recorder().CallStatic<engine::AndroidJavaObject>("installActivity", "main");
         Recorder().CallStatic<void>("failOn", "getPackageName", "denied");
       },
       "/storage/emulated/0/Android/data//files"},
      {"no current activity", [&] { storage("/storage/emulated/0"); }, "/storage/emulated/0/Android/data//files"},
      {"no storage root", [&] { Recorder().CallStatic<engine::AndroidJavaObject>("installActivity", "main"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder().CallStatic<void>("reset");
    c.setUp();
    Console::Capture console;
    EXPECT_EQ(AndroidExternalFilesFallback(), c.expected);
    // The fallback reports nothing even when getPackageName fails, unlike ReadAndroidBuildConfig,
    // which writes two lines on an exception.
    EXPECT_TRUE(console.texts().empty());
  }
  Recorder().CallStatic<void>("reset");
}

}  // namespace

#if __has_include("foundation/file_path_helper.h")
#include "engine/core/application.h"
#include "foundation/file_path_helper.h"

namespace {

// On Android without a persistent data folder, the local data root comes from the fallback.
TEST(AndroidPaths, TheLocalDataRootFallsBackToTheExternalFilesFolder) {
  Recorder().CallStatic<void>("reset");
  Recorder().CallStatic<void>("setExternalStorage", "/storage/emulated/0");
  Recorder().CallStatic<engine::AndroidJavaObject>("installActivity", "main");
  Recorder().CallStatic<void>("setPackageName", "com.velmor.AI.lorvantiquel");
  engine::Application::OverridePlatform(engine::RuntimePlatform::Android);
  // An empty string is itself an override, meaning no persistent folder; std::nullopt in the
  // clean-up below removes the override.
  engine::Application::OverridePersistentDataPath(std::string());
  Tools::FilePathHelper::ResetLocalPath();
  InstallAndroidPathFallback();
  EXPECT_EQ(Tools::FilePathHelper::GetLocalPath(), "/storage/emulated/0/Android/data/com.velmor.AI.lorvantiquel/files");
  // The hook, the local path and the overrides are process-wide, so all are put back to keep the
  // Android path out of later tests.
  Tools::FilePathHelper::ExternalStorageFallback = nullptr;
  Tools::FilePathHelper::ResetLocalPath();
  engine::Application::OverridePlatform(std::nullopt);
  engine::Application::OverridePersistentDataPath(std::nullopt);
  Recorder().CallStatic<void>("reset");
}

}  // namespace
#endif
