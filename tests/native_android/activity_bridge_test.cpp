// The activity bridges (NativeAlgorithmAPI, NativePayAPI, NativeShare) against the stand-in
// activity in the real JVM: each operation's call, arguments, log lines and result, its failure
// lines and value when the activity throws or is missing, and how each bridge binds.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "foundation/app_config.h"
#include "tests/native_android/android_part.h"
#include "tests/native_android/bridge_cases.h"

using bridge_cases::OpCase;

using engine::Console;

namespace {

// Everything unbound, and a running activity unless `withActivity` is false.
void Fresh(bool withActivity) {
  engine::Engine::ResetForTests();
  AppConfig::ResetToDefaults();
  AndroidPart::Reset();
  UnbindAllBridges();
  if (withActivity) AndroidPart::InstallActivity("main");
}

class ActivityBridge : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(true); }
};

void RunCases(const std::vector<OpCase>& cases) {
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The activity answers.
    Fresh(true);
    if (c.answer) c.answer();
    {
      Console::Capture console;
      EXPECT_EQ(c.run(), c.okResult);
      EXPECT_EQ(console.texts(), c.okLines);
      EXPECT_EQ(AndroidPart::Calls(), c.calls);
    }
    // The activity throws: the failure text, then the Java exception's text.
    AndroidPart::ClearCalls();
    AndroidPart::FailOn(c.javaMethod, "refused by " + c.javaMethod);
    {
      Console::Capture console;
      EXPECT_EQ(c.run(), c.failResult);
      std::vector<std::string> expected = c.preLines;
      expected.push_back(c.failureText);
      expected.push_back("java.lang.IllegalStateException: refused by " + c.javaMethod);
      EXPECT_EQ(console.texts(), expected);
      EXPECT_EQ(AndroidPart::Calls(), c.calls);  // the call did reach the activity
    }
    // No activity: the bridge reads a null "instance" and fails without reaching Java.
    Fresh(false);
    {
      Console::Capture console;
      EXPECT_EQ(c.run(), c.failResult);
      std::vector<std::string> lines = console.texts();
      ASSERT_EQ(lines.size(), c.preLines.size() + 2);
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.preLines.size()), c.preLines);
      EXPECT_EQ(lines[c.preLines.size()], c.failureText);
      EXPECT_EQ(lines.back().rfind("java.lang.NullPointerException", 0), 0u) << lines.back();
      EXPECT_TRUE(AndroidPart::Calls().empty());
    }
  }
}

TEST_F(ActivityBridge, EveryActivityOperationOfTheRecognitionBridge) { RunCases(bridge_cases::RecognitionBridgeCases()); }

TEST_F(ActivityBridge, EveryOperationOfTheLoginPaymentAndSharingBridges) {
  RunCases(bridge_cases::LoginPaymentSharingCases());
}

TEST_F(ActivityBridge, OperationsThatNeverReachTheAndroidPart) {
  AndroidPart::RemoveActivity();  // would make any binding fail
  Console::Capture console;
  EXPECT_EQ(NativeAlgorithmAPI::CheckPermission(), 3);
  NativeAlgorithmAPI::AskPermission();
  NativePayAPI::RequestComment("5 stars");
  NativePayAPI::SystemSignIn();
  NativePayAPI::ChannelSDKInit();  // not channel 117: neither binds nor calls
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"Native CheckcPermission", "Native AskPermission",
                                                        "Native RequestComment: 5 stars", "Native SystemSignIn: ",
                                                        "Native ChannelSDKInit"}));
  EXPECT_TRUE(AndroidPart::Calls().empty());
  // None of them bound: with an activity running now, the bridges still bind and call.
  AndroidPart::InstallActivity("later");
  NativeAlgorithmAPI::QuitApp();
  NativePayAPI::AskWXLogin();
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"QuitApp()", "WXLogin()"}));
}

TEST_F(ActivityBridge, ChannelCodeIsReadAtEachCall) {
  AppConfig::CHANNEL_CODE = 117;
  NativePayAPI::AskShareLogin();
  NativePayAPI::AskShareLogout();
  NativePayAPI::ChannelSDKInit();
  NativeAlgorithmAPI::InitWearDevices();
  AppConfig::CHANNEL_CODE = 42;
  NativePayAPI::AskShareLogin();
  NativeAlgorithmAPI::StartWearDevices();
  AppConfig::CHANNEL_CODE = -1;
  NativeAlgorithmAPI::StopWearDevices();
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"miguLogin()", "miguLogout()", "miguInit()",
                                                             "InitWearDevices(117)", "ShareLogin()",
                                                             "StartWearDevices(42)", "StopWearDevices(-1)"}));
}

TEST_F(ActivityBridge, SetAlgorithmUpateUrlPassesFailuresToItsCaller) {
  {
    Console::Capture console;
    NativeAlgorithmAPI::SetAlgorithmUpateUrl("https://algo.example/v2");
    EXPECT_TRUE(console.texts().empty());
  }
  AndroidPart::FailOn("SetAlgorithmUpateUrlAndroid", "no update service");
  Console::Capture console;
  try {
    NativeAlgorithmAPI::SetAlgorithmUpateUrl("https://algo.example/v3");
    FAIL() << "the failure did not reach the caller";
  } catch (const engine::AndroidJavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: no update service");
  }
  EXPECT_TRUE(console.texts().empty());
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"SetAlgorithmUpateUrlAndroid(\"https://algo.example/v2\")",
                                                             "SetAlgorithmUpateUrlAndroid(\"https://algo.example/v3\")"}));
}

TEST_F(ActivityBridge, ToastIsShownOnTheUiThreadWithTheApplicationContext) {
  size_t proxies = engine::AndroidJavaProxy::LiveCount();
  Console::Capture console;
  NativeAlgorithmAPI::ShowSystemTips("已保存");
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"Native ShowSystemTips: msg 已保存"}));
  ASSERT_TRUE(AndroidPart::AwaitCall("Toast.show(Application, \"已保存\", 0, \"thread=main-looper\")"));
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"Toast.makeText(Application, \"已保存\", 0)",
                                                             "Toast.show(Application, \"已保存\", 0, \"thread=main-looper\")"}));
  // The posted runnable is released once it has run (its release follows the show, so wait a
  // bounded time for it).
  for (int i = 0; i < 100000 && engine::AndroidJavaProxy::LiveCount() != proxies; ++i) std::this_thread::yield();
  EXPECT_EQ(engine::AndroidJavaProxy::LiveCount(), proxies);
}

TEST_F(ActivityBridge, AFailingToastNeverReachesTheCaller) {
  AndroidPart::FailOn("Toast.makeText", "no window");
  Console::Capture console;
  NativeAlgorithmAPI::ShowSystemTips("first");
  ASSERT_TRUE(AndroidPart::AwaitCall("Toast.makeText(Application, \"first\", 0)"));
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"Native ShowSystemTips: msg first"}));
  // The UI thread goes on: the next toast is shown.
  AndroidPart::Reset();
  AndroidPart::InstallActivity("main");
  NativeAlgorithmAPI::ShowSystemTips("second");
  EXPECT_TRUE(AndroidPart::AwaitCall("Toast.show(Application, \"second\", 0, \"thread=main-looper\")"));
}

TEST_F(ActivityBridge, ToastWithoutActivityLogsTheFailure) {
  AndroidPart::RemoveActivity();
  Console::Capture console;
  NativeAlgorithmAPI::ShowSystemTips("x");
  auto lines = console.texts();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Native ShowSystemTips: msg x");  // the binding itself succeeded, to a null activity
  EXPECT_EQ(lines[1], "Exception during ShowSystemTips:");
  EXPECT_EQ(lines[2].rfind("java.lang.NullPointerException", 0), 0u);
}

// Each bridge class with a call that reaches the activity and a way to make its lookup fail.
struct Bridge {
  const char* name;
  std::function<void()> call;
  const char* recorded;
  std::function<std::string&()> activityName;
};

std::vector<Bridge> Bridges() {
  return {
      {"NativeAlgorithmAPI", [] { NativeAlgorithmAPI::QuitApp(); }, "QuitApp()",
       [] () -> std::string& { return NativeAlgorithmAPITestAccess::ActivityName(); }},
      {"NativePayAPI", [] { NativePayAPI::EnterPay(); }, "EnterPay()",
       [] () -> std::string& { return NativePayAPITestAccess::ActivityName(); }},
      {"NativeShare", [] { NativeShare::Share("s"); }, "ShareContent(\"s\")",
       [] () -> std::string& { return NativeShareTestAccess::ActivityName(); }},
  };
}

TEST_F(ActivityBridge, ANullInstanceIsReadOnceAndKeptWhileTheOtherBridgesBindOnTheirOwn) {
  for (const Bridge& b : Bridges()) {
    SCOPED_TRACE(b.name);
    Fresh(false);
    b.call();  // binds to the null "instance"
    AndroidPart::InstallActivity("main");
    {
      Console::Capture console;
      b.call();  // still without an activity: no second binding
      ASSERT_FALSE(console.texts().empty());
      EXPECT_EQ(console.texts().back().rfind("java.lang.NullPointerException", 0), 0u);
    }
    std::vector<std::string> expected;
    for (const Bridge& other : Bridges()) {
      if (other.name == b.name) continue;
      other.call();
      expected.push_back(other.recorded);
    }
    EXPECT_EQ(AndroidPart::Calls(), expected);
  }
}

TEST_F(ActivityBridge, AFailedClassLookupIsTriedAgainOnTheNextCall) {
  for (const Bridge& b : Bridges()) {
    SCOPED_TRACE(b.name);
    Fresh(true);
    std::string real = b.activityName();
    b.activityName() = "com.velmor.AI.lorvantiquel.NoSuchActivity";
    {
      Console::Capture console;
      b.call();
      ASSERT_FALSE(console.texts().empty());
      EXPECT_NE(console.texts().back().find("NoSuchActivity"), std::string::npos) << console.texts().back();
    }
    b.activityName() = real;
    b.call();
    EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{b.recorded}));
  }
}

TEST_F(ActivityBridge, TheActivityBoundFirstStaysBound) {
  NativeAlgorithmAPI::QuitApp();
  NativePayAPI::QuitPay();
  AndroidPart::InstallActivity("second");  // a new activity takes "instance"
  NativeAlgorithmAPI::QuitApp();
  NativePayAPI::QuitPay();
  NativeShare::Share("x");  // binds only now: the second activity
  EXPECT_EQ(AndroidPart::Receivers(), (std::vector<std::string>{"main", "main", "main", "main", "second"}));
}

}  // namespace
