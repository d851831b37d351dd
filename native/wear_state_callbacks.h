// The listener proxies of the wearable-connection service: Java objects implementing its two
// "StateListener" interfaces (network service discovery and Bluetooth Low Energy), whose calls the
// Android part makes on its own threads. Each call is handed to a delegate on that same thread;
// nothing moves it to the main thread, so a delegate that touches scene objects must do that
// itself. A listener whose delegate is not set ignores the call; an exception in a delegate (or a
// failed "getBytes") goes back to the Java caller.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/android/android.h"
#include "native/shared_delegate.h"

// The Java object of a listener, made on first use (so the listener itself works without a VM).
class LazyJavaProxy {
 public:
  LazyJavaProxy(const char* interfaceName, engine::AndroidJavaProxy::Handler handler)
      : interface_(interfaceName), handler_(std::move(handler)) {}
  // Throws AndroidJavaException when there is no VM or no such interface.
  const engine::AndroidJavaObject& Get();

 private:
  const char* interface_;
  engine::AndroidJavaProxy::Handler handler_;
  std::mutex mu_;
  std::unique_ptr<engine::AndroidJavaProxy> proxy_;
};

class NsdStateCallBack {
 public:
  static constexpr const char* kInterface = "com.velmor.ai.android_wear_connection.nsd.StateListener";
  using DeleStateResult = std::function<void(int code, const std::string& msg)>;

  SharedDelegate<void(int code, const std::string& msg)> onStateResult;

  NsdStateCallBack();
  void OnStateResult(int code, const std::string& msg);
  // The Java listener to hand to the Android part.
  const engine::AndroidJavaObject& javaObject() { return proxy_.Get(); }

 private:
  LazyJavaProxy proxy_;  // last: goes first, before the delegates it calls
};

class BleStateCallBack {
 public:
  static constexpr const char* kInterface = "com.velmor.ai.android_wear_connection.ble.StateListener";
  using DeleStateResult = std::function<void(int code, const std::string& msg)>;
  using DeleOnMsg = std::function<void(const std::vector<uint8_t>& data)>;

  SharedDelegate<void(int code, const std::string& msg)> onStateResult;
  SharedDelegate<void(const std::vector<uint8_t>& data)> onMsg;

  BleStateCallBack();
  void OnStateResult(int code, const std::string& msg);
  // Takes the bytes of the message's "getBytes"(), each Java byte as the unsigned byte of the same
  // bits. A null message or a null byte array delivers nothing.
  void OnMsg(const engine::AndroidJavaObject& javaObject);
  const engine::AndroidJavaObject& javaObject() { return proxy_.Get(); }

 private:
  LazyJavaProxy proxy_;
};
