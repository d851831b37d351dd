// The launcher after the hand-over: the Android part's messages, the Home key of channel 104, and a
// hot-update load that fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/launcher.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/update_manager.h"
#include "launcher_fixture.h"

using launcher_test::LauncherTest;

namespace {

struct MessageCase {
  const char* method;
  std::string arg;
  std::string logLine;
  const char* type;
};

const std::string kCode = "0a1B2c3D4e5F";  // 12 characters

}  // namespace

class MainLoopTest : public LauncherTest {
 protected:
  std::vector<std::array<std::string, 2>> Queued() const { return HotFixManager::queuedMessages(); }
};

TEST_F(MainLoopTest, EachAndroidMessageIsLoggedAndQueuedForTheLogicWithoutALoginCodeInTheLog) {
  const std::vector<MessageCase> cases = {
      {"OnWxLogin", kCode, "wx_login: <12 characters>", "wx_login"},
      {"OnSignIn", "é", "ios_login: <1 character>", "ios_login"},
      {"OnPay", "{\"order\":7}", "OnPay: {\"order\":7}", "pay"},
      {"SentMsg", "hello", "SentMsg: hello", "msg"},
      {"OnRecommendLink", "https://x/y", "OnRecommendLink: https://x/y", "recommend_link"},
      {"OnCommonMsg", "{\"a\":1}", "OnCommonMsg: {\"a\":1}", "OnCommonMsg"},
  };
  CloseGate();  // the boot waits for its configuration: the logic is not loaded yet
  Boot();
  Frames(1);
  for (auto& c : cases) engine::Engine::SendMessage("Launcher", c.method, c.arg);
  Frames(1);
  std::vector<std::array<std::string, 2>> expected;
  for (auto& c : cases) {
    EXPECT_TRUE(Logged(c.logLine)) << c.method;
    expected.push_back({c.type, c.arg});
  }
  EXPECT_EQ(Queued(), expected);
  for (auto& line : console.texts()) EXPECT_EQ(line.find(kCode), std::string::npos) << line;
}

TEST_F(MainLoopTest, APaymentBeforeTheLogicIsLoadedReachesItAfterItsGameStart) {
  AppConfig::CHANNEL_CODE = 1033;  // no agreement to pass
  Boot();
  Frames(1);
  engine::Engine::SendMessage("Launcher", "OnPay", "{}");
  ASSERT_TRUE(Until([&] { return LogicRuns(); }));
  std::vector<std::string> entries;
  for (auto& t : console.texts())
    if (t.rfind("sthnouse.Main.", 0) == 0) entries.push_back(t);
  const std::vector<std::string> expected = {"sthnouse.Main.Start", "sthnouse.Main.GameStart",
                                             "sthnouse.Main.Msg pay {}"};
  EXPECT_EQ(entries, expected);
  Frames(2);
  EXPECT_GT(SthnouseMain::updates(), 0);
  EXPECT_GT(SthnouseMain::lateUpdates(), 0);
}

TEST_F(MainLoopTest, TheHomeKeyOfChannel104QuitsOncePerPress) {
  for (int channel : {104, 1000}) {
    SCOPED_TRACE(channel);
    TearDown();
    SetUp();
    AppConfig::CHANNEL_CODE = channel;
    Boot();
    Frames(2);
    const int per = channel == 104 ? 1 : 0;
    engine::Input::InjectKeyDown(engine::KeyCode::Home);
    Frames(5);  // held: one press
    engine::Input::InjectKeyUp(engine::KeyCode::Home);
    Frames(1);
    EXPECT_EQ(Count("Exception during QuitApp"), per);
    engine::Input::InjectKeyPress(engine::KeyCode::Home);
    Frames(3);
    EXPECT_EQ(Count("Exception during QuitApp"), 2 * per);
  }
}

TEST_F(MainLoopTest, AFailedLoadOfTheLogicOpensTheReconnectDialogWhoseOkLoadsAgain) {
  AppConfig::CHANNEL_CODE = 1033;
  AppConfig::IsLocalScript = false;
  AppConfig::ResouceType = 1;  // the bundle route, with no bundle in place
  Boot();
  ASSERT_TRUE(Until([] { return SViewSecondConfirmCore::Current() != nullptr; }));
  SViewSecondConfirmCore* dialog = SViewSecondConfirmCore::Current();
  EXPECT_EQ(dialog->txtInfo->label->text(), UpdateManager::kFailMsg);
  EXPECT_EQ(dialog->txtTitle->label->text(), "提示");
  EXPECT_EQ(dialog->txtBtnSure->label->text(), "重连");
  EXPECT_EQ(dialog->txtBtnCancel->label->text(), "退出");
  EXPECT_EQ(dialog->type(), SECOND_CONFIRM_TYPE_CORE::OK_CANCEL);
  EXPECT_FALSE(LogicRuns());
  // The logic is in place now: "重连" loads it and the game starts.
  AppConfig::IsLocalScript = true;
  dialog->OnBtnSure();
  ASSERT_TRUE(Until([&] { return LogicRuns(); }));
  EXPECT_EQ(SViewSecondConfirmCore::Current(), nullptr);
}

TEST_F(MainLoopTest, TheReconnectDialogsQuitAsksTheAndroidPart) {
  AppConfig::CHANNEL_CODE = 1033;
  AppConfig::IsLocalScript = false;
  AppConfig::ResouceType = 1;
  Boot();
  ASSERT_TRUE(Until([] { return SViewSecondConfirmCore::Current() != nullptr; }));
  SViewSecondConfirmCore::Current()->OnBtnCancel();
  Frames(1);
  EXPECT_EQ(Count("Exception during QuitApp"), 1);
  EXPECT_FALSE(LogicRuns());
}

TEST(CredentialText, ShowsTheLengthInCharacters) {
  EXPECT_EQ(Launcher::CredentialText(""), "<0 characters>");
  EXPECT_EQ(Launcher::CredentialText("a"), "<1 character>");
  EXPECT_EQ(Launcher::CredentialText("abc中文"), "<5 characters>");
}
