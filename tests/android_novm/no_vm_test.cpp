// The shell on a plain desktop: no Java VM at all. Every bridge takes its failure path, and what
// needs no Java (the pose records from values, the discovery events, the listeners' own entries)
// works as usual.
#include <gtest/gtest.h>

#include "engine/android/android.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "foundation/android_build_config.h"
#include "foundation/android_paths.h"
#include "foundation/app_config.h"
#include "native/native_app_toolkit.h"
#include "native/native_nsd_api.h"
#include "native/wear_state_callbacks.h"
#include "tests/native_android/bridge_cases.h"

using engine::AndroidJavaException;
using engine::Console;
using engine::LogType;

namespace {

// The tests compare this with the exception's text and with whole console lines, so it must match
// the interop's message character for character.
constexpr const char* kNoVm = "no Java VM is running in this process";

class NoVm : public ::testing::Test {
 protected:
  // The query test expects to see a first binding attempt, and such an attempt is made only once,
  // so nothing bound or tried by an earlier test in the same process may remain.
  void SetUp() override {
    engine::Engine::ResetForTests();
    AppConfig::ResetToDefaults();
    UnbindAllBridges();
  }
};

TEST_F(NoVm, TheInteropReportsThatThereIsNoVm) {
  EXPECT_FALSE(engine::AndroidJNI::HasVM());
  // Wrapping each use in a lambda delays its throw until the loop calls it inside the try block,
  // so one failure does not hide the next.
  const std::function<void()> uses[] = {
      [] { engine::AndroidJNI::Env(); },
      [] { engine::AndroidJavaClass("java.lang.String"); },
      [] { engine::AndroidJavaObject::NewString("x"); },
      [] { engine::AndroidJavaProxy("java.lang.Runnable", nullptr); },
      [] { engine::AndroidJavaProxy::Runnable([] {}); },
      [] { VoVelMetaDatas(static_cast<jobject>(nullptr)); },
  };
  for (auto& use : uses) {
    // The message is checked as well as the type, which EXPECT_THROW alone would not do.
    try {
      use();
      ADD_FAILURE() << "no failure";
    } catch (const AndroidJavaException& e) {
      EXPECT_STREQ(e.what(), kNoVm);
    }
  }
}

TEST_F(NoVm, EveryBridgeOperationReturnsItsFailureValue) {
  auto cases = bridge_cases::RecognitionBridgeCases();
  auto more = bridge_cases::LoginPaymentSharingCases();
  cases.insert(cases.end(), more.begin(), more.end());
  for (const bridge_cases::OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Twice: a failed lookup leaves the bridge unbound, so the second call tries again.
    for (int attempt = 0; attempt < 2; ++attempt) {
      // A new capture per attempt keeps the first attempt's lines out of the second comparison.
      Console::Capture console;
      EXPECT_EQ(c.run(), c.failResult);
      // The lines written before the binding, then the failure: nothing after the binding runs.
      size_t before = c.linesBeforeBinding < 0 ? c.preLines.size() : static_cast<size_t>(c.linesBeforeBinding);
      std::vector<std::string> expected(c.preLines.begin(), c.preLines.begin() + before);
      expected.push_back(c.failureText);
      expected.push_back(kNoVm);
      EXPECT_EQ(console.texts(), expected);
    }
  }
}

TEST_F(NoVm, ToastAndAlgorithmUrl) {
  Console::Capture console;
  NativeAlgorithmAPI::ShowSystemTips("hi");
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"Exception during ShowSystemTips:", kNoVm}));
  // Unlike the toast, which turns its failure into console lines, this call lets the exception
  // reach its caller.
  EXPECT_THROW(NativeAlgorithmAPI::SetAlgorithmUpateUrl("https://a"), AndroidJavaException);
}

TEST_F(NoVm, QueriesFailTheirBindingOnceAndThenAnswerEmpty) {
  {
    // The inner scope ends this capture, so the one below starts empty and can show that the later
    // queries print nothing.
    Console::Capture console;
    VoVelMetaDatas r = NativeAlgorithmAPI::GetDatas();
    EXPECT_TRUE(r.isNull);
    EXPECT_EQ(r.velMetaData, nullptr);
    EXPECT_EQ(console.texts(), (std::vector<std::string>{"Exception during Init", kNoVm}));
  }
  Console::Capture console;
  EXPECT_TRUE(NativeAlgorithmAPI::GetDatas(3).isNull);
  // Three different nonzero values, so that a reset to zero or a mix-up of the out parameters
  // would show in the comparison.
  int total = 5, cur = 6, state = 7;
  NativeAlgorithmAPI::CheckDLSchedule(0, total, cur, state);
  EXPECT_EQ(std::tie(total, cur, state), std::make_tuple(5, 6, 7));
  EXPECT_TRUE(console.texts().empty());  // the binding is not attempted again
}

TEST_F(NoVm, InstalledAppsAndLaunches) {
  Console::Capture console;
  EXPECT_FALSE(NativeAppToolkit::IsAppInstalled("com.example.game"));
  NativeAppToolkit::OpenApp("com.example.game");
  // lines() compares the log type too, which matters here: a failed installed check is an ordinary
  // log line, while a failed launch is an error.
  EXPECT_EQ(console.lines(),
            (std::vector<engine::ConsoleLine>{
                {LogType::Log, "Native------[IsAppInstalled]------ com.example.game"},
                {LogType::Log, "Native------[IsAppInstalledOnAndroid]------ com.example.game"},
                {LogType::Log, std::string("Native------[IsAppInstalledOnAndroid]---[Error]--- ") + kNoVm},
                {LogType::Log, "Native------[OpenApp]------ com.example.game"},
                {LogType::Log, "Native------[OpenAndroidApp]------ com.example.game"},
                {LogType::Error, std::string("Native------[OpenAndroidApp]---启动应用失败:") + kNoVm + "--- com.example.game"},
            }));
}

TEST_F(NoVm, DiscoveryCannotStartButEventsStillWork) {
  NativeNsdAPI nsd;
  EXPECT_THROW(nsd.discoverServices("_wear._tcp"), AndroidJavaException);
  EXPECT_THROW(nsd.stopDiscoverServices(), AndroidJavaException);
  std::string got;
  // The delegate differs from the listener entry called below only in its capital O. The entry
  // logs the event and then passes the text on to the delegate.
  nsd.OnServiceResolved = [&](const std::string& s) { got = s; };
  Console::Capture console;
  nsd.onServiceResolved("svc");
  EXPECT_EQ(got, "svc");
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"NSD Resolve Succeeded: svc"}));
}

TEST_F(NoVm, ListenersWorkWithoutTheirJavaObjects) {
  // Construction succeeds without a VM because the Java side is needed only when javaObject() is
  // called, and that is where the exception appears at the end.
  NsdStateCallBack nsd;
  BleStateCallBack ble;
  std::vector<std::string> got;
  nsd.OnStateResult(1, "ignored: no delegate yet");
  nsd.onStateResult = [&](int code, const std::string& msg) { got.push_back("nsd " + std::to_string(code) + " " + msg); };
  ble.onStateResult = [&](int code, const std::string& msg) { got.push_back("ble " + std::to_string(code) + " " + msg); };
  ble.onMsg = [&](const std::vector<uint8_t>&) { got.push_back("msg"); };
  nsd.OnStateResult(2, "a");
  ble.OnStateResult(3, "b");
  // The delegate for messages is set, so a delivery would add "msg" to got and break the
  // comparison below.
  ble.OnMsg(engine::AndroidJavaObject());  // no message: nothing delivered
  EXPECT_EQ(got, (std::vector<std::string>{"nsd 2 a", "ble 3 b"}));
  EXPECT_THROW(nsd.javaObject(), AndroidJavaException);
  EXPECT_THROW(ble.javaObject(), AndroidJavaException);
}

TEST_F(NoVm, BuildConfigAndStorageFallback) {
  // Both values are read before the call, so the comparisons below show that a failed read leaves
  // them as they were.
  const std::string head = AppConfig::APP_ASSETS_URL_HEAD;
  const int channel = AppConfig::CHANNEL_CODE;
  Console::Capture console;
  ReadAndroidBuildConfig();
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"Exception during BuildConfig:", kNoVm}));
  EXPECT_EQ(AppConfig::ResouceType, 0);
  EXPECT_EQ(AppConfig::APP_ASSETS_URL_HEAD, head);
  EXPECT_EQ(AppConfig::CHANNEL_CODE, channel);
  EXPECT_EQ(AppConfig::BUILD_TYPE, "debug");
  // Here the failure shows as an empty path, not as an exception.
  EXPECT_EQ(AndroidExternalFilesFallback(), "");
}

}  // namespace
