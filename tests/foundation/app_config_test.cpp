#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "foundation/app_config.h"
#include "test_support.h"

using engine::SystemInfo;

class AppConfigTest : public FoundationTest {};

TEST_F(AppConfigTest, CompiledDefaultsComeFromCodeAndSettings) {
  EXPECT_EQ(AppConfig::APP_NAME, "Quorvella");
  EXPECT_EQ(AppConfig::CHANNEL_CODE, 1000);
  EXPECT_EQ(AppConfig::APP_CODE, "KQ003");
  EXPECT_EQ(AppConfig::APP_CODE, AppConfig::APP_PIRELMOSTAN);
  EXPECT_EQ(AppConfig::PACKAGE_VERSION_CODE, 140);
  const std::string backend = engine::Settings::Get("backend_root");
  const std::string lan = engine::Settings::Get("lan_asset_root");
  EXPECT_EQ(AppConfig::APP_LOG_SERVICE_URL, backend + "/logServer/log/point");
  EXPECT_EQ(AppConfig::APP_SERVER_URL, "ws://" + engine::Settings::Get("websocket_host") + "/ai_server_test/ws/connect");
  EXPECT_EQ(AppConfig::APP_ASSETS_URL_HEAD, lan + "/tevrak/local/PoolABAssets");
  EXPECT_EQ(AppConfig::APP_ASSETS_URL, lan);
  EXPECT_FALSE(AppConfig::AB_PATH_HEAD.has_value());
  EXPECT_FALSE(AppConfig::testBaseUrl.has_value());
  EXPECT_EQ(AppConfig::CodeForHttpIOError, -44444444);
  EXPECT_EQ(AppConfig::APP_ID_FOR_QUARNEL.size(), 24u);
  EXPECT_EQ(AppConfig::PlatformName(), "Android");
}

TEST_F(AppConfigTest, ResetPutsFieldsBack) {
  AppConfig::CHANNEL_CODE = 7;
  AppConfig::UserID = "u";
  AppConfigAccess::testLogLevel() = 2;
  AppConfig::ResetToDefaults();
  EXPECT_EQ(AppConfig::CHANNEL_CODE, 1000);
  EXPECT_EQ(AppConfig::UserID, "");
  EXPECT_EQ(AppConfigAccess::testLogLevel(), -1);
}

TEST_F(AppConfigTest, Predicates) {
  EXPECT_EQ(AppConfig::GetLogLevel(), 4);
  AppConfigAccess::testLogLevel() = 0;
  EXPECT_EQ(AppConfig::GetLogLevel(), 0);

  AppConfig::cdn = 2;
  EXPECT_EQ(AppConfig::GetCDN(), 2);
  AppConfig::testCND = 3;
  EXPECT_EQ(AppConfig::GetCDN(), 3);

  AppConfig::PACKAGE_VERSION_CODE = 119;
  EXPECT_FALSE(AppConfig::NeedBackend());
  AppConfig::PACKAGE_VERSION_CODE = 120;
  EXPECT_TRUE(AppConfig::NeedBackend());

  EXPECT_TRUE(AppConfig::GetIsDebug());
  AppConfig::BUILD_TYPE = "release";
  EXPECT_FALSE(AppConfig::GetIsDebug());
  AppConfigAccess::testDebug() = true;
  EXPECT_TRUE(AppConfig::GetIsDebug());
}

TEST_F(AppConfigTest, DeviceSwitches) {
  struct Case {
    int channel;
    std::string os;
    bool newInput, playVideo;
  };
  const Case cases[] = {
      {102, "Android OS 9 / API-28 (PPR1)", false, true},
      {102, "Android OS 4.4 / API-19", true, false},
      {102, "Android OS 3 / API-11", true, false},
      {102, "Android OS 5.1 / API-22", true, false},
      {102, "Android OS 11 / API-30", true, true},
      {102, "short", true, true},
      {1000, "Android OS 9 / API-28", true, true},
      {1000, "Android OS 4.4 / API-19", true, true},
  };
  for (const Case& c : cases) {
    AppConfig::CHANNEL_CODE = c.channel;
    SystemInfo::OverrideOperatingSystem(c.os);
    engine::Console::Capture cap;
    EXPECT_EQ(AppConfig::IsNewInputSystem(), c.newInput) << c.os;
    EXPECT_EQ(AppConfig::IsPlayVideo(), c.playVideo) << c.os;
    if (c.channel == 102) {
      EXPECT_EQ(cap.texts(), (std::vector<std::string>{"operatingSystem: " + c.os, "operatingSystem: " + c.os}));
    } else {
      EXPECT_TRUE(cap.texts().empty());
    }
  }
  SystemInfo::OverrideOperatingSystem(std::nullopt);
}

TEST_F(AppConfigTest, SessionIdsAreFreshLowerHex) {
  std::string a = AppConfig::GUIDTO16(), b = AppConfig::GUIDTO16();
  EXPECT_NE(a, b);
  for (const std::string& s : {a, b}) {
    EXPECT_LE(s.size(), 16u);
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos) << s;
    EXPECT_NE(s[0], '0') << s;
  }
  EXPECT_FALSE(AppConfig::SessionID.empty());
}
