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

using engine::Console;

namespace {

std::string Text(int v) { return std::to_string(v); }
std::string Text(bool v) { return v ? "true" : "false"; }
std::string Text(const std::optional<std::string>& v) { return v ? *v : "null"; }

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

// One operation: what it calls and logs when the activity answers, and what it logs and returns
// when the activity throws or there is none.
struct OpCase {
  std::string name;
  std::string javaMethod;             // the stand-in method (made to throw, or to answer)
  std::function<std::string()> run;   // runs the operation; its result as text ("" for none)
  std::function<void()> answer;       // sets the activity's answer, when it has one
  std::vector<std::string> calls;     // the calls the stand-in records
  std::vector<std::string> okLines;   // console lines on success
  std::string okResult;
  std::vector<std::string> preLines;  // console lines before the two failure lines
  std::string failureText;
  std::string failResult;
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

TEST_F(ActivityBridge, EveryActivityOperationOfTheRecognitionBridge) {
  const std::string model = engine::SystemInfo::deviceModel();
  const std::string gpu = engine::SystemInfo::graphicsDeviceName();
  using A = NativeAlgorithmAPI;
  auto none = [](auto f) { return [f] { f(); return std::string(); }; };
  auto channel = std::to_string(AppConfig::CHANNEL_CODE);
  std::vector<OpCase> cases = {
      {"CheckDevice", "CheckDeviceAndroid", [] { return Text(A::CheckDevice()); },
       [] { AndroidPart::AnswerInt("CheckDeviceAndroid", 7); },
       {"CheckDeviceAndroid(\"" + model + "\", \"" + gpu + "\")"}, {"Native CheckDeviceAndroid:7"}, "7",
       {}, "Exception during CheckDeviceAndroid", "0"},
      {"SetUploadImageAndroid", "SetUploadImageAndroid", none([] { A::SetUploadImageAndroid("/p.png", "1700", "B1"); }), {},
       {"SetUploadImageAndroid(\"/p.png\", \"1700\", \"B1\")"}, {"Native SetUploadImageAndroid"}, "",
       {}, "Exception during SetUploadImageAndroid", ""},
      {"JumpAppFromMarket", "JumpAppFromMarket", none([] { A::JumpAppFromMarket("market://x", 3, 4); }), {},
       {"JumpAppFromMarket(\"market://x\", 3, 4)"},
       {"Native------[JumpAppFromMarket]------ market://x--3--4", "Native JumpAppFromMarket:"}, "",
       {"Native------[JumpAppFromMarket]------ market://x--3--4", "Native JumpAppFromMarket:"},
       "Exception during JumpAppFromMarket", ""},
      {"QuitApp", "QuitApp", none([] { A::QuitApp(); }), {}, {"QuitApp()"}, {"Native QuitApp:"}, "",
       {"Native QuitApp:"}, "Exception during QuitApp", ""},
      {"SetACSwitch", "SetACSwitch", none([] { A::SetACSwitch(1); }), {}, {"SetACSwitch(1)"}, {"Native SetACSwitch:"}, "",
       {"Native SetACSwitch:"}, "Exception during SetACSwitch", ""},
      {"CheckPermission(name)", "CheckPermission", [] { return Text(A::CheckPermission(std::string("camera"))); },
       [] { AndroidPart::AnswerBool("CheckPermission", false); }, {"CheckPermission(\"camera\")"},
       {"Native CheckcPermission name", "Native CheckcPermission name :camera",
        "Native CheckcPermission name result:camera   False"},
       "false", {"Native CheckcPermission name", "Native CheckcPermission name :camera"},
       "Exception during CheckcPermission name", "true"},
      {"AskPermission(name)", "AskPermission", none([] { A::AskPermission(std::string("mic")); }), {},
       {"AskPermission(\"mic\")"}, {"Native AskPermission name", "Native AskPermission name :mic"}, "",
       {"Native AskPermission name", "Native AskPermission name :mic"}, "Exception during AskPermission name", ""},
      {"OpenSetting", "gotoAppPermissionSettings", none([] { A::OpenSetting(); }), {}, {"gotoAppPermissionSettings()"},
       {"Native OpenSetting", "Native gotoAppPermissionSettings:"}, "",
       {"Native OpenSetting", "Native gotoAppPermissionSettings:"}, "Exception during OpenSetting", ""},
      {"CheckAndInit", "InitAlgorithmAndroid", none([] { A::CheckAndInit(); }), {}, {"InitAlgorithmAndroid()"},
       {"Native CheckAndInitAlgorithmService"}, "", {"Native CheckAndInitAlgorithmService"},
       "Exception during CheckAndInitAlgorithmService", ""},
      {"StartCamera", "VexaStartCamera", [] { return Text(A::StartCamera()); },
       [] { AndroidPart::AnswerBool("VexaStartCamera", true); }, {"VexaStartCamera()"}, {"Native VexaStartCamera:"},
       "true", {"Native VexaStartCamera:"}, "Exception during VexaStartCamera", "false"},
      {"StopCamera", "VexaCloseCamera", [] { return Text(A::StopCamera()); }, {}, {"VexaCloseCamera()"},
       {"Native VexaCloseCamera:"}, "true", {"Native VexaCloseCamera:"}, "Exception during VexaCloseCamera", "false"},
      {"SetConsumer", "SetConsumerOpS", none([] { A::SetConsumer(false); }), {}, {"SetConsumerOpS(false)"},
       {"Native SetConsumerOpS: False"}, "", {"Native SetConsumerOpS: False"}, "Exception during SetConsumerOpS", ""},
      {"SetConfiguration", "SetConfiguration", none([] { A::SetConfiguration(true, 2); }), {},
       {"SetConfiguration(true, 2)"}, {"Native SetConfiguration: True"}, "", {"Native SetConfiguration: True"},
       "Exception during SetConfiguration", ""},
      {"CheckUpdateAlgorithm", "CheckUpdateAlgorithmAndroid", none([] { A::CheckUpdateAlgorithm("2.1", "/data/a.zip"); }),
       {}, {"CheckUpdateAlgorithmAndroid(\"2.1\")"}, {"Native CheckUpdateAlgorithm     2.1     /data/a.zip"}, "",
       {"Native CheckUpdateAlgorithm     2.1     /data/a.zip"}, "Exception during CheckUpdateAlgorithm", ""},
      {"InitWearDevices", "InitWearDevices", none([] { A::InitWearDevices(); }), {}, {"InitWearDevices(" + channel + ")"},
       {"Native InitWearDevices:"}, "", {"Native InitWearDevices:"}, "Exception during InitWearDevices", ""},
      {"CheckWearDevicesInitState", "CheckWearDevicesInitState", [] { return Text(A::CheckWearDevicesInitState()); },
       [] { AndroidPart::AnswerInt("CheckWearDevicesInitState", 1); }, {"CheckWearDevicesInitState()"},
       {"Native CheckWearDevicesInitState:"}, "1", {"Native CheckWearDevicesInitState:"},
       "Exception during CheckWearDevicesInitState", "2"},
      {"StartWearDevices", "StartWearDevices", none([] { A::StartWearDevices(); }), {},
       {"StartWearDevices(" + channel + ")"}, {"Native StartWearDevices:"}, "", {"Native StartWearDevices:"},
       "Exception during StartWearDevices", ""},
      {"StopWearDevices", "StopWearDevices", none([] { A::StopWearDevices(); }), {}, {"StopWearDevices(" + channel + ")"},
       {"Native StopWearDevices:"}, "", {"Native StopWearDevices:"}, "Exception during StopWearDevices", ""},
      {"CheckRunningState", "CheckRunningStateAndroid", [] { return Text(A::CheckRunningState()); },
       [] { AndroidPart::AnswerInt("CheckRunningStateAndroid", 5); }, {"CheckRunningStateAndroid()"},
       {"Native CheckRunningState:"}, "5", {"Native CheckRunningState:"}, "Exception during CheckRunningState", "0"},
      {"SwitchRecoModeService", "SwitchRecoModeService", none([] { A::SwitchRecoModeService(2); }), {},
       {"SwitchRecoModeService(2)"}, {"Native SwitchRecoModeService:"}, "", {"Native SwitchRecoModeService:"},
       "Exception during SwitchRecoModeService", ""},
      {"GetOhShapeResultService", "GetOhShapeResultService", [] { return Text(A::GetOhShapeResultService(1, 9)); },
       [] { AndroidPart::AnswerInt("GetOhShapeResultService", 4); }, {"GetOhShapeResultService(1, 9)"}, {}, "4", {},
       "Exception during GetOhShapeResultService", "0"},
      {"AddPreViewToVeax", "AddPreViewToVeax", none([] { A::AddPreViewToVeax(640, 360, 10, 20); }), {},
       {"AddPreViewToVeax(640, 360, 10, 20)"}, {}, "", {}, "Exception during AddPreViewToVeax", ""},
      {"RemovePreViewFromVeax", "RemovePreViewFromVeax", none([] { A::RemovePreViewFromVeax(); }), {},
       {"RemovePreViewFromVeax()"}, {}, "", {}, "Exception during RemovePreViewFromVeax", ""},
      {"ControlMiniProgramServers", "ControlUDPServers", none([] { A::ControlMiniProgramServers(1); }), {},
       {"ControlUDPServers(1)"}, {}, "", {}, "Exception during ControlUDPServers", ""},
      {"GetUDPServerInfo", "GetUDPServerInfo", [] { return Text(A::GetUDPServerInfo()); },
       [] { AndroidPart::AnswerString("GetUDPServerInfo", "10.0.0.2:9000"); }, {"GetUDPServerInfo()"}, {},
       "10.0.0.2:9000", {}, "Exception during GetUDPServerInfo", "null"},
      {"IsMiniProgramConnected", "IsMiniProgramConnected", [] { return Text(A::IsMiniProgramConnected()); },
       [] { AndroidPart::AnswerBool("IsMiniProgramConnected", true); }, {"IsMiniProgramConnected()"}, {}, "true", {},
       "Exception during IsMiniProgramConnected", "false"},
      {"ScreenCasting", "OpenCastSettings", none([] { A::ScreenCasting(); }), {}, {"OpenCastSettings()"}, {}, "", {},
       "Exception during OpenCastSettings", ""},
  };
  RunCases(cases);
}

TEST_F(ActivityBridge, EveryOperationOfTheLoginPaymentAndSharingBridges) {
  auto none = [](auto f) { return [f] { f(); return std::string(); }; };
  using P = NativePayAPI;
  std::vector<OpCase> cases = {
      {"AskWXLogin", "WXLogin", none([] { P::AskWXLogin(); }), {}, {"WXLogin()"}, {"Native AskWXLogin"}, "",
       {"Native AskWXLogin"}, "Exception during AskWXLogin", ""},
      {"AskShareLogin", "ShareLogin", none([] { P::AskShareLogin(); }), {}, {"ShareLogin()"}, {"Native AskShareLogin"}, "",
       {"Native AskShareLogin"}, "Exception during AskShareLogin", ""},
      {"AskShareLogout", "ShareLogout", none([] { P::AskShareLogout(); }), {}, {"ShareLogout()"},
       {"Native AskShareLogout"}, "", {"Native AskShareLogout"}, "Exception during AskShareLogout", ""},
      {"IsShareLogin", "IsShareLogin", [] { return Text(P::IsShareLogin()); },
       [] { AndroidPart::AnswerBool("IsShareLogin", true); }, {"IsShareLogin()"}, {"Native IsShareLogin"}, "true",
       {"Native IsShareLogin"}, "Exception during IsShareLogin", "false"},
      {"EnterPay", "EnterPay", none([] { P::EnterPay(); }), {}, {"EnterPay()"}, {"Native EnterPay"}, "",
       {"Native EnterPay"}, "Exception during EnterPay", ""},
      {"QuitPay", "QuitPay", none([] { P::QuitPay(); }), {}, {"QuitPay()"}, {"Native QuitPay"}, "", {"Native QuitPay"},
       "Exception during QuitPay", ""},
      {"AskPayedPurchase", "AskPayedPurchase", none([] { P::AskPayedPurchase(); }), {}, {"AskPayedPurchase()"},
       {"Native AskPayedPurchase"}, "", {"Native AskPayedPurchase"}, "Exception during AskPayedPurchase", ""},
      {"ConfirmPurchase", "ConfirmPurchase", none([] { P::ConfirmPurchase("{\"id\":1}"); }), {},
       {"ConfirmPurchase(\"{\"id\":1}\")"}, {"Native ConfirmPurchase"}, "", {"Native ConfirmPurchase"},
       "Exception during ConfirmPurchase", ""},
      {"AskPayUrl", "AskPayUrl", none([] { P::AskPayUrl("order-9"); }), {}, {"AskPayUrl(\"order-9\")"},
       {"Native AskPayUrl: order-9"}, "", {"Native AskPayUrl: order-9"}, "Exception during AskPayUrl", ""},
      // The flow type is passed on but not logged.
      {"PayPolling", "PayPolling", none([] { P::PayPolling(true, "T-1", 3); }), {}, {"PayPolling(true, \"T-1\", 3)"},
       {"Native PayPolling: True  T-1"}, "", {"Native PayPolling: True  T-1"}, "Exception during PayPolling", ""},
      {"RefreshAlbum", "MediaScannerConnection.scanFile", none([] { P::RefreshAlbum("/sdcard/p.png"); }), {},
       {"MediaScannerConnection(OverrideVexaActivity, null)",
        "MediaScannerConnection.scanFile(OverrideVexaActivity, [\"/sdcard/p.png\"], null, null)"},
       {"Native RefreshAlbum"}, "", {"Native RefreshAlbum"}, "Exception during RefreshAlbum", ""},
      {"Share", "ShareContent", none([] { NativeShare::Share("look"); }), {}, {"ShareContent(\"look\")"},
       {"Native Share"}, "", {"Native Share"}, "Exception during Share", ""},
  };
  RunCases(cases);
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
