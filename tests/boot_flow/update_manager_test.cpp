#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/s_view_update.h"
#include "boot/update_manager.h"
#include "boot_flow_fixture.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"

using boot_flow_test::BootFlowTest;
using boot_flow_test::Reply;

namespace {

const char* kInfoPath = "/ai_api/platform/info";
const char* kCdnPath = "/assets/android/cdn/3.txt";
const char* kTxtPath = "/head/ver/KQ003/1000/KQ0031000119.txt";
const char* kFail = R"({"code": -1})";

class UpdateManagerTest : public BootFlowTest {
 protected:
  void SetUp() override {
    BootFlowTest::SetUp();
    engine::Settings::Set("request_sign_key", "test-sign-key");
    AppConfig::testBaseUrl = peer.url("/ai_api");
  }
  // A platform-information reply with every key, then `extra` members ("cdn": 3, ...).
  std::string Info(const std::string& extra = "", bool withCode = true) const {
    std::string s = "{";
    if (withCode) s += R"("code": 0, )";
    s += R"("channelName": "chan", "apkMinVersionCode": 101, "apkLatestVersionCode": 130, "verAssets": "33",)"
         R"( "verCode": "v6", "upgrade": ")" + peer.url("/assets") + R"(", "urlServer": "wss://ws.example",)"
         R"( "urlService": "https://svc.example", "platformSign": 5, "gdTvNum": "gd9", "abPlatform": "android")";
    if (!extra.empty()) s += ", " + extra;
    return s + "}";
  }
  void Start() { UpdateManager::Instance().TestApp(uiLogo->transform(), [this] { ++done; }); }
  // Runs the step until its callback or the dialog.
  bool RunToEnd() { return RunUntil([&] { return done > 0 || dialog() != nullptr; }); }
  void Fresh() {
    UpdateManager::ResetForTests();
    AppConfig::ResetToDefaults();
    AppConfig::testBaseUrl = peer.url("/ai_api");
    if (dialog()) engine::Object::Destroy(dialog()->gameObject());
    boot_views_test::Frames(1);
    done = 0;
    console.clear();
  }
  int done = 0;
};

TEST_F(UpdateManagerTest, APlatformInformationReplyIsCopiedIntoTheConfiguration) {
  AppConfig::APP_LOG_URL = "https://old.example/log";
  peer.Answer(kInfoPath, Info(R"("urlLog": "https://log.example")", /*withCode=*/false));
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(Has("---[UpdateManager]---LoadAppConfigFile---LoadAppConfigFile:True---140"));
  EXPECT_EQ(AppConfig::APP_CHANNEL_NAME, "chan");
  EXPECT_EQ(AppConfig::appMinCode, 101);
  EXPECT_EQ(AppConfig::appMaxCode, 130);
  EXPECT_EQ(AppConfig::VerAssets, "33");
  EXPECT_EQ(AppConfig::VerHotfix, "v6");
  EXPECT_EQ(AppConfig::APP_ASSETS_URL_HEAD, peer.url("/assets"));
  EXPECT_EQ(AppConfig::APP_ASSETS_URL, peer.url("/assets/android"));
  EXPECT_EQ(AppConfig::APP_SERVER_URL, "wss://ws.example");
  EXPECT_EQ(AppConfig::APP_LOG_URL, "https://log.example");
  EXPECT_EQ(AppConfig::APP_SERVICE_URL, "https://svc.example");
  EXPECT_EQ(AppConfig::APP_API_USER_URL, "https://svc.example");
  EXPECT_EQ(AppConfig::SYSTEM_PLATFORM, 5);
  EXPECT_EQ(AppConfig::CODE_SHITINGBEI, "gd9");
  EXPECT_EQ(AppConfig::abPlatform, "android");
  EXPECT_EQ(peer.Hits(kCdnPath), 0);
}

TEST_F(UpdateManagerTest, MissingKeysOverwriteAndAnEmptyAlgorithmUrlCallsNothing) {
  AppConfig::APP_LOG_URL = "https://old.example/log";
  AppConfig::SYSTEM_PLATFORM = 9;
  // Without a JVM the Android part cannot be reached: a call to it would fail the attempt.
  peer.Answer(kInfoPath, R"({"code": 3, "channelName": 42, "algorithmUrl": ""})");
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(peer.Hits(kInfoPath), 1);
  EXPECT_EQ(AppConfig::APP_CHANNEL_NAME, "42");
  EXPECT_EQ(AppConfig::APP_LOG_URL, "");
  EXPECT_EQ(AppConfig::SYSTEM_PLATFORM, 0);
}

TEST_F(UpdateManagerTest, TheCdnIndexChoosesWhetherTheCdnFileIsRead) {
  struct Case {
    std::string name;
    std::string extra;
    std::string cdnFile;
    int cdnHits;
    std::string verHotfix, verAssets;
  };
  for (const Case& c : std::vector<Case>{
           {"index 0", R"("cdn": 0)", "v9\n99\n", 0, "v6", "33"},
           {"index 3", R"("cdn": 3)", "hotfix_v7_beta\nassets-34\n", 1, "v7", "34"},
           {"trailing CR", R"("cdn": 3)", "hotfix_v7_beta\r\nassets-34\r\n", 1, "v7", "34"},
           {"no match", R"("cdn": 3)", "beta\nassets\n", 1, "", ""},
       }) {
    SCOPED_TRACE(c.name);
    Fresh();
    peer.Answer(kInfoPath, Info(c.extra));
    peer.Answer(kCdnPath, c.cdnFile);
    const int before = peer.Hits(kCdnPath);
    Start();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(peer.Hits(kCdnPath) - before, c.cdnHits);
    EXPECT_EQ(AppConfig::VerHotfix, c.verHotfix);
    EXPECT_EQ(AppConfig::VerAssets, c.verAssets);
  }
}

TEST_F(UpdateManagerTest, TenFailedCdnAttemptsASecondApartGoOnWithThePlatformVersions) {
  struct Case {
    std::string name;
    Reply reply;
    std::string logLine;
  };
  for (const Case& c : std::vector<Case>{
           {"not found", {404, ""}, "下载cdn文件错误:" + peer.url(kCdnPath)},
           {"one line", {200, "hotfix_v7"}, ""},
       }) {
    SCOPED_TRACE(c.name);
    Fresh();
    peer.Answer(kInfoPath, Info(R"("cdn": 3)"));
    peer.Answer(kCdnPath, {c.reply});
    const int before = peer.Hits(kCdnPath);
    Start();
    ASSERT_TRUE(RunUntil([&] { return peer.Hits(kCdnPath) - before >= 1 && engine::WebRequest::InFlightCount() == 0; }));
    const float first = engine::Time::time();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(peer.Hits(kCdnPath) - before, 10);
    EXPECT_GE(engine::Time::time() - first, 9.0f);
    EXPECT_EQ(AppConfig::VerHotfix, "v6");
    EXPECT_EQ(AppConfig::VerAssets, "33");
    if (!c.logLine.empty()) {
      EXPECT_EQ(Count(c.logLine), 10);
    }
  }
}

TEST_F(UpdateManagerTest, NineFailuresThenASuccessNeedNoDialog) {
  std::vector<Reply> replies(9, Reply{200, kFail});
  replies.push_back({200, Info()});
  peer.Answer(kInfoPath, replies);
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(peer.Hits(kInfoPath), 10);
  EXPECT_EQ(Count("后台返回错误，错误码：-1"), 9);
}

TEST_F(UpdateManagerTest, TheTenthFailureOpensTheDialogAndReconnectGivesTenMore) {
  peer.Answer(kInfoPath, kFail);
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(peer.Hits(kInfoPath), 10);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->txtInfo->label->text(), "无法连接到服务器，请检查您的网络！");
  EXPECT_EQ(dialog()->txtTitle->label->text(), "提示");
  EXPECT_EQ(dialog()->txtBtnSure->label->text(), "重连");
  EXPECT_EQ(dialog()->txtBtnCancel->label->text(), "退出");
  EXPECT_EQ(dialog()->type(), SECOND_CONFIRM_TYPE_CORE::OK_CANCEL);
  RunIdle(3);
  EXPECT_EQ(peer.Hits(kInfoPath), 10);  // no retry while the dialog waits

  dialog()->OnBtnSure();
  ASSERT_TRUE(RunUntil([&] { return peer.Hits(kInfoPath) >= 20 && dialog() != nullptr; }));
  RunIdle(3);
  EXPECT_EQ(peer.Hits(kInfoPath), 20);
  EXPECT_EQ(done, 0);
}

TEST_F(UpdateManagerTest, UnusablePlatformRepliesCountAsFailedAttempts) {
  struct Case {
    std::string name;
    std::string reply;
  };
  for (const Case& c : std::vector<Case>{
           {"not JSON", "<html>busy</html>"},
           {"no channelName", R"({"code": 0, "verCode": "v1"})"},
           {"null channelName", R"({"channelName": null})"},
           {"not an object", "[1, 2]"},
           {"algorithm URL call fails", R"({"channelName": "c", "algorithmUrl": "https://alg.example"})"},
       }) {
    SCOPED_TRACE(c.name);
    Fresh();
    peer.Answer(kInfoPath, c.reply);
    const int before = peer.Hits(kInfoPath);
    Start();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(peer.Hits(kInfoPath) - before, 10);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(done, 0);
  }
}

TEST_F(UpdateManagerTest, ATransportFailureOfThePlatformInformationOpensTheDialogAtOnce) {
  peer.Answer(kInfoPath, {Reply{500, "down"}, Reply{200, Info()}});
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(peer.Hits(kInfoPath), 1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(console.texts(engine::LogType::Error).back(), "ProtocolError");
  dialog()->OnBtnSure();
  ASSERT_TRUE(RunUntil([&] { return done > 0; }));
  EXPECT_EQ(peer.Hits(kInfoPath), 2);
}

// ---- the version text file (version codes below 120)

class VersionTextTest : public UpdateManagerTest {
 protected:
  void SetUp() override {
    UpdateManagerTest::SetUp();
    UseTxtRoad();
  }
  void UseTxtRoad() {
    AppConfig::PACKAGE_VERSION_CODE = 119;
    AppConfig::APP_ASSETS_URL_HEAD = peer.url("/head");
  }
  static std::string File(const std::string& line3, const std::string& line4 = "100", const std::string& line14 = "7",
                          int lines = 16, const std::string& end = "\r\n") {
    std::vector<std::string> l = {"chan-txt", "x", line3, line4, "35", "v8", "https://assets.example", "wss://ws",
                                  "https://log", "https://svc", "a", "b", "c", line14, "d", "gd16"};
    std::string s;
    for (int i = 0; i < lines; ++i) s += l[static_cast<size_t>(i)] + end;
    return s;
  }
  static SViewUpdate* Notice() {
    engine::GameObject* root = engine::GameObject::Find("Launcher/UI_LOGO");
    return root ? root->GetComponentInChildren<SViewUpdate>() : nullptr;
  }
};

TEST_F(VersionTextTest, TheFileIsReadIntoTheConfiguration) {
  const std::string body = File("119");
  peer.Answer(kTxtPath, body);
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Has("---[UpdateManager]---LoadAppConfigFile---LoadAppConfigFile:False---119"));
  EXPECT_TRUE(Has("---[UpdateManager]---LoadAppConfigByTxt: " + peer.url(kTxtPath)));
  EXPECT_TRUE(Has("LoadAppConfigFile: Loaded"));
  EXPECT_TRUE(Has("SYSTEM_PLATFORM   7    CODE_SHITINGBEI  gd16"));
  EXPECT_EQ(AppConfig::APP_CHANNEL_NAME, "chan-txt");
  EXPECT_EQ(AppConfig::VerAssets, "35");
  EXPECT_EQ(AppConfig::VerHotfix, "v8");
  EXPECT_EQ(AppConfig::APP_SERVER_URL, "wss://ws");
  EXPECT_EQ(AppConfig::APP_LOG_URL, "https://log");
  EXPECT_EQ(AppConfig::APP_API_USER_URL, "https://svc");
  EXPECT_EQ(AppConfig::SYSTEM_PLATFORM, 7);
  EXPECT_EQ(AppConfig::CODE_SHITINGBEI, "gd16");
  ASSERT_TRUE(AppConfig::AppConfigBytes.has_value());
  EXPECT_EQ(std::string(AppConfig::AppConfigBytes->begin(), AppConfig::AppConfigBytes->end()), body);
  EXPECT_EQ(Notice(), nullptr);
}

TEST_F(VersionTextTest, ANewerVersionOpensTheTooLowNoticeAndGoesOn) {
  peer.Answer(kTxtPath, File("120", "100", "7", 16, "\n"));
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 1);
  SViewUpdate* notice = Notice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->low->activeSelf());
}

TEST_F(VersionTextTest, UnusableFilesAndFailedRequestsAreCountedFailures) {
  struct Case {
    std::string name;
    Reply reply;
  };
  for (const Case& c : std::vector<Case>{
           {"two lines", {200, File("119", "100", "7", 2)}},
           {"line 3 not a number", {200, File("new")}},
           {"line 4 not a number", {200, File("119", "4.5")}},
           {"no line 14", {200, File("119", "100", "7", 13)}},
           {"line 14 empty", {200, File("119", "100", "")}},
           {"not found", {404, ""}},
       }) {
    SCOPED_TRACE(c.name);
    Fresh();
    UseTxtRoad();
    peer.Answer(kTxtPath, {c.reply});
    const int before = peer.Hits(kTxtPath);
    Start();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(peer.Hits(kTxtPath) - before, 10);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(done, 0);
    if (c.reply.status == 404) {
      EXPECT_EQ(Count("LoadAppConfigFile: Error"), 10);
    }
  }
}

}  // namespace
