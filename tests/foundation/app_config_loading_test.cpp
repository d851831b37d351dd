#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/console.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/file_path_helper.h"
#include "foundation/log_utils.h"
#include "test_support.h"

namespace fs = std::filesystem;
using engine::Console;

class ConfigLoadingTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::Application::OverrideDataPath((data.path() / "Game" / "Game_Data").string());
    Tools::FilePathHelper::ResetLocalPath();
    file = data.path() / "Game" / "LocalFile" / "config" / "AppConfig.txt";
  }
  void TearDown() override {
    Tools::FilePathHelper::ResetLocalPath();
    LogUtils::SetLogLevel(0);
    FoundationTest::TearDown();
  }
  void WriteConfig(const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  int InitLevel() {
    Console::Capture cap;  // keeps the start-up lines out of the test output
    AppConfig::Init();
    return LogUtils::GetLogLevel();
  }
  fs::path file;
};

TEST_F(ConfigLoadingTest, DesktopWithoutAndroidRuntime) {
  Console::Capture cap;
  AppConfig::Init();
  auto lines = cap.texts();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Exception during BuildConfig:");
  EXPECT_EQ(AppConfig::ResouceType, 0);
  EXPECT_EQ(AppConfig::AB_PATH_HEAD, std::optional<std::string>(""));
  EXPECT_EQ(DataLogManagerForCore::Ins()->ServerAdress,
            AppConfig::APP_LOG_URL + "/logServer/log/ai/pirelmostan");
  EXPECT_EQ(LogUtils::GetLogLevel(), 4);  // no outside file, debug build
}

TEST_F(ConfigLoadingTest, LogLevelChoice) {
  struct Case {
    std::string file;
    std::string buildType;
    int level;
  };
  const Case cases[] = {
      {"logLevel 0\n", "debug", 0},
      {"logLevel 0\n", "release", 4},
      {"logLevel 0\nisDebug true\n", "release", 0},
      {"logLevel 0\nisDebug  TRUE \n", "release", 4},  // two spaces: the value token is empty
      {"logLevel 2\n", "release", 2},
      {"logLevel 2\r\n", "release", 2},
      {"logLevel x\n", "debug", 0},
      {"", "debug", 4},
      {"-- logLevel 1\n", "debug", 4},
  };
  for (const Case& c : cases) {
    AppConfig::ResetToDefaults();
    AppConfig::BUILD_TYPE = c.buildType;
    WriteConfig(c.file);
    EXPECT_EQ(InitLevel(), c.level) << c.file << " / " << c.buildType;
  }
}

TEST_F(ConfigLoadingTest, OutsideFileValues) {
  WriteConfig("baseUrl http://a.b/api\r\nuserId  u1\nuserId u2 \r\nchannel 104\ncdn 3\nunknown 1\nCDN 9\n");
  InitLevel();
  EXPECT_EQ(AppConfig::testBaseUrl, std::optional<std::string>("http://a.b/api\r"));
  EXPECT_EQ(AppConfig::UserID, "u2");
  EXPECT_EQ(AppConfig::CHANNEL_CODE, 104);
  EXPECT_EQ(AppConfig::GetCDN(), 3);

  AppConfig::ResetToDefaults();
  WriteConfig("baseUrl  http://x\ncdn 0\nchannel abc\n");
  AppConfig::cdn = 2;
  InitLevel();
  EXPECT_EQ(AppConfig::testBaseUrl, std::optional<std::string>(""));
  EXPECT_EQ(AppConfig::GetCDN(), 2);
  EXPECT_EQ(AppConfig::CHANNEL_CODE, 0);
}

TEST_F(ConfigLoadingTest, SeededFromTheBuiltInText) {
  engine::Resources::RegisterText("AppConfig", "logLevel 3\nisDebug false\n");
  EXPECT_EQ(InitLevel(), 3);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "logLevel 3\nisDebug false\n");
}

TEST_F(ConfigLoadingTest, AssetUrlDerivations) {
  AppConfig::APP_ASSETS_URL_HEAD = "http://cdn.example\\heads/";
  AppConfig::abPlatform = "tv\\box";
  AppConfig::APP_LOG_URL = "http://log.example";
  Console::Capture cap;
  AppConfig::UpdateAssetUrlByBackend();
  EXPECT_EQ(AppConfig::APP_ASSETS_URL, "http://cdn.example/heads/tv/box");
  EXPECT_EQ(DataLogManagerForCore::Ins()->ServerAdress, "http://log.example/logServer/log/ai/pirelmostan");
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"ASSET_TYPE: 0", "ResouceType: 0", "APP_ID: KQ003"}));

  struct Case {
    int assetType;
    std::string url;
  };
  const std::string lan = AppConfig::LanAssetRoot();
  const Case cases[] = {{2, "http://h/epg_tevrak_hd/Android"},
                        {1, "http://h/epg_tevrak_hd_test/Android"},
                        {0, lan + "/tevrak/local/PoolABAssets/Android"}};
  for (const Case& c : cases) {
    AppConfig::APP_ASSETS_URL_HEAD = "http://h";
    AppConfig::ASSET_TYPE = c.assetType;
    cap.clear();
    AppConfig::UpdateAssetsUrl();
    EXPECT_EQ(AppConfig::APP_ASSETS_URL, c.url);
    EXPECT_EQ(cap.texts().size(), 2u);
  }
}
