// Service discovery through the stand-in's discovery class, with its events coming back as
// messages to the component's scene object, and the wearable listener proxies called by the
// Android part on threads of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "native/native_nsd_api.h"
#include "native/wear_state_callbacks.h"
#include "tests/native_android/android_part.h"

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::Console;

namespace {

class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    AndroidPart::Reset();
    auto* go = engine::GameObject::Create("NativeNsdAPI");
    nsd = go->AddComponent<NativeNsdAPI>();
    auto note = [this](const char* hook) {
      return [this, hook](const std::string& arg) { hooks.push_back(std::string(hook) + ":" + arg); };
    };
    nsd->OnStartDiscoveryFailed = note("startFailed");
    nsd->OnStopDiscoveryFailed = note("stopFailed");
    nsd->OnDiscoveryStarted = note("started");
    nsd->OnDiscoveryStopped = note("stopped");
    nsd->OnServiceLost = note("lost");
    nsd->OnServiceResolved = note("resolved");
  }
  void TearDown() override { engine::Engine::ResetForTests(); }

  NativeNsdAPI* nsd = nullptr;
  std::vector<std::string> hooks;
};

TEST_F(Discovery, EventsComeBackAsMessagesToTheComponentsObject) {
  AndroidPart::Recorder().CallStatic<void>("addNsdService", "wear-01@10.0.0.7:7000");
  Console::Capture console;
  nsd->discoverServices("_wear._tcp");
  EXPECT_TRUE(hooks.empty());  // messages arrive on the main thread, at the next frame
  engine::Engine::Step(0.016f);
  nsd->stopDiscoverServices();
  engine::Engine::Step(0.016f);
  EXPECT_EQ(hooks, (std::vector<std::string>{"started:_wear._tcp", "resolved:wear-01@10.0.0.7:7000", "stopped:_wear._tcp"}));
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"NSD Service discovery started: _wear._tcp",
                                                        "NSD Resolve Succeeded: wear-01@10.0.0.7:7000",
                                                        "NSD Discovery stopped: _wear._tcp"}));
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"NsdDiscovery.discoverServices(\"_wear._tcp\")",
                                                             "NsdDiscovery.stopDiscoverServices()"}));
}

TEST_F(Discovery, FailureEvents) {
  AndroidPart::FailOn("NsdDiscovery.discoverServices", "3");
  AndroidPart::FailOn("NsdDiscovery.stopDiscoverServices", "0");
  Console::Capture console;
  nsd->discoverServices("_x._udp");
  nsd->stopDiscoverServices();
  engine::Engine::Step(0.016f);
  EXPECT_EQ(hooks, (std::vector<std::string>{"startFailed:3", "stopFailed:0"}));
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"NSD Discovery start failed: Error code: 3",
                                                        "NSD Discovery stop failed: Error code: 0"}));
}

TEST_F(Discovery, EveryEventLogsItsLineAndCallsItsHook) {
  const std::pair<const char*, const char*> events[] = {
      {"onStartDiscoveryFailed", "NSD Discovery start failed: Error code: "},
      {"onStopDiscoveryFailed", "NSD Discovery stop failed: Error code: "},
      {"onDiscoveryStarted", "NSD Service discovery started: "},
      {"onDiscoveryStopped", "NSD Discovery stopped: "},
      {"onServiceLost", "NSD service lost: "},
      {"onServiceResolved", "NSD Resolve Succeeded: "},
  };
  for (auto& [entry, line] : events) {
    SCOPED_TRACE(entry);
    hooks.clear();
    for (const std::string arg : {"a b", ""}) {  // an empty argument: the bare prefix, the hook gets ""
      Console::Capture console;
      EXPECT_TRUE(nsd->ReceiveMessage(entry, arg));
      EXPECT_EQ(console.texts(), (std::vector<std::string>{line + arg}));
    }
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_EQ(hooks[0].substr(hooks[0].find(':')), ":a b");
    EXPECT_EQ(hooks[1].substr(hooks[1].find(':')), ":");
  }
  // Without hooks, the lines are still logged.
  NativeNsdAPI bare;
  Console::Capture console;
  bare.onServiceLost("gone");
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"NSD service lost: gone"}));
  EXPECT_FALSE(nsd->ReceiveMessage("onSomethingElse", "x"));
}

AndroidJavaClass& Driver() {
  static AndroidJavaClass driver("com.velmor.AI.lorvantiquel.testing.ListenerDriver");
  return driver;
}

struct StateNote {
  std::mutex mu;
  std::vector<std::string> calls;
  std::atomic<bool> onMainThread{false};
  void Add(int code, const std::string& msg) {
    if (engine::Engine::isMainThread() || std::this_thread::get_id() == mainThread) onMainThread = true;
    std::lock_guard lock(mu);
    calls.push_back(std::to_string(code) + " " + msg);
  }
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST(WearListeners, NsdStateResultsArriveOnTheAndroidPartsThread) {
  NsdStateCallBack cb;
  StateNote note;
  cb.onStateResult = [&](int code, const std::string& msg) { note.Add(code, msg); };
  EXPECT_EQ(Driver().CallStatic<std::string>("nsdState", cb.javaObject(), 4, "已连接"), "ok");
  EXPECT_EQ(note.calls, (std::vector<std::string>{"4 已连接"}));
  EXPECT_FALSE(note.onMainThread);
  // Unset: the call is ignored.
  cb.onStateResult = nullptr;
  EXPECT_EQ(Driver().CallStatic<std::string>("nsdState", cb.javaObject(), 5, "x"), "ok");
  EXPECT_EQ(note.calls.size(), 1u);
  // A failing delegate throws back to the Java caller.
  cb.onStateResult = [](int, const std::string&) { throw std::runtime_error("wear state rejected"); };
  EXPECT_EQ(Driver().CallStatic<std::string>("nsdState", cb.javaObject(), 6, "y"),
            "java.lang.RuntimeException: wear state rejected");
}

TEST(WearListeners, ManyAndroidThreadsAtOnceWhileTheDelegateIsReplaced) {
  NsdStateCallBack cb;
  std::atomic<int> first{0}, second{0};
  cb.onStateResult = [&](int, const std::string&) { ++first; };
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (int i = 0; !stop; ++i) {
      if (i % 2) cb.onStateResult = [&](int, const std::string&) { ++first; };
      else cb.onStateResult = [&](int, const std::string&) { ++second; };
      std::this_thread::yield();
    }
  });
  EXPECT_EQ(Driver().CallStatic<std::string>("nsdStateConcurrently", cb.javaObject(), 4, 100), "ok");
  stop = true;
  swapper.join();
  EXPECT_EQ(first + second, 400);
}

TEST(WearListeners, ListenersTheAndroidPartOutlivesIgnoreItsCalls) {
  // The Android part keeps a listener after the shell has let go of it and goes on calling it on
  // its own threads: an uncaught exception there would end the app, so each call is ignored.
  std::atomic<int> calls{0};
  AndroidJavaObject nsd, ble;
  {
    NsdStateCallBack nsdCb;
    BleStateCallBack bleCb;
    nsdCb.onStateResult = [&](int, const std::string&) { ++calls; };
    bleCb.onStateResult = [&](int, const std::string&) { ++calls; };
    bleCb.onMsg = [&](const std::vector<uint8_t>&) { ++calls; };
    nsd = nsdCb.javaObject();
    ble = bleCb.javaObject();
  }
  AndroidJavaObject message =
      AndroidJavaObject::New("com.velmor.AI.lorvantiquel.testing.ByteMessage", std::vector<uint8_t>{1, 2});
  EXPECT_EQ(Driver().CallStatic<std::string>("nsdState", nsd, 4, "gone"), "ok");
  EXPECT_EQ(Driver().CallStatic<std::string>("nsdStateConcurrently", nsd, 4, 50), "ok");
  EXPECT_EQ(Driver().CallStatic<std::string>("bleState", ble, 1, "gone"), "ok");
  EXPECT_EQ(Driver().CallStatic<std::string>("bleMsg", ble, message.As("java.lang.Object")), "ok");
  EXPECT_EQ(calls, 0);
}

TEST(WearListeners, BleMessagesKeepEveryBitPattern) {
  BleStateCallBack cb;
  std::vector<std::vector<uint8_t>> got;
  std::atomic<bool> onMain{false};
  const auto main = std::this_thread::get_id();
  cb.onMsg = [&](const std::vector<uint8_t>& data) {
    if (std::this_thread::get_id() == main) onMain = true;
    got.push_back(data);
  };
  StateNote note;
  cb.onStateResult = [&](int code, const std::string& msg) { note.Add(code, msg); };

  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  auto message = [](const std::vector<uint8_t>& bytes) {
    return AndroidJavaObject::New("com.velmor.AI.lorvantiquel.testing.ByteMessage", bytes).As("java.lang.Object");
  };
  EXPECT_EQ(Driver().CallStatic<std::string>("bleMsg", cb.javaObject(), message(all)), "ok");
  EXPECT_EQ(Driver().CallStatic<std::string>("bleMsg", cb.javaObject(), message({})), "ok");
  // A message without bytes, and no message at all, deliver nothing.
  AndroidJavaObject noBytes =
      AndroidJavaClass("com.velmor.AI.lorvantiquel.testing.ByteMessage").CallStatic<AndroidJavaObject>("withoutBytes");
  EXPECT_EQ(Driver().CallStatic<std::string>("bleMsg", cb.javaObject(), noBytes.As("java.lang.Object")), "ok");
  EXPECT_EQ(Driver().CallStatic<std::string>("bleMsg", cb.javaObject(), AndroidJavaObject().As("java.lang.Object")), "ok");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], all);
  EXPECT_TRUE(got[1].empty());
  EXPECT_FALSE(onMain);

  // An object without "getBytes": the failure goes back to the Java caller.
  AndroidJavaObject notAMessage = AndroidJavaObject::NewString("x").Call<AndroidJavaObject>("getClass");
  std::string r = Driver().CallStatic<std::string>("bleMsg", cb.javaObject(), notAMessage.As("java.lang.Object"));
  EXPECT_NE(r.find("getBytes"), std::string::npos) << r;

  EXPECT_EQ(Driver().CallStatic<std::string>("bleState", cb.javaObject(), 1, "paired"), "ok");
  EXPECT_EQ(note.calls, (std::vector<std::string>{"1 paired"}));
  // Object's own methods never reach the listener.
  EXPECT_EQ(Driver().CallStatic<std::string>("objectMethods", cb.javaObject().As("java.lang.Object")), "true true true");
}

}  // namespace
