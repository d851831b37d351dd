#include "native/wear_state_callbacks.h"

#include <stdexcept>

using engine::AndroidJavaObject;

namespace {

// Unboxes OnStateResult's (Integer, String).
void StateResultFromJava(const std::vector<AndroidJavaObject>& args, int& code, std::string& msg) {
  if (args.size() != 2) throw std::invalid_argument("OnStateResult takes two arguments");
  code = args[0].Call<int32_t>("intValue");
  msg = args[1].StringValue().value_or("");
}

[[noreturn]] void NoSuchMethod(const char* listener, const std::string& method) {
  throw std::invalid_argument(std::string(listener) + " has no method " + method);
}

}  // namespace

const AndroidJavaObject& LazyJavaProxy::Get() {
  std::lock_guard lock(mu_);
  if (!proxy_) proxy_ = std::make_unique<engine::AndroidJavaProxy>(interface_, handler_);
  return proxy_->javaObject();
}

NsdStateCallBack::NsdStateCallBack()
    : proxy_(kInterface, [this](const std::string& method, const std::vector<AndroidJavaObject>& args) {
        if (method != "OnStateResult") NoSuchMethod("NsdStateCallBack", method);
        int code = 0;
        std::string msg;
        StateResultFromJava(args, code, msg);
        OnStateResult(code, msg);
        return AndroidJavaObject();
      }) {}

void NsdStateCallBack::OnStateResult(int code, const std::string& msg) { onStateResult.Invoke(code, msg); }

BleStateCallBack::BleStateCallBack()
    : proxy_(kInterface, [this](const std::string& method, const std::vector<AndroidJavaObject>& args) {
        if (method == "OnStateResult") {
          int code = 0;
          std::string msg;
          StateResultFromJava(args, code, msg);
          OnStateResult(code, msg);
        } else if (method == "OnMsg" && args.size() == 1) {
          OnMsg(args[0]);
        } else {
          NoSuchMethod("BleStateCallBack", method);
        }
        return AndroidJavaObject();
      }) {}

void BleStateCallBack::OnStateResult(int code, const std::string& msg) { onStateResult.Invoke(code, msg); }

void BleStateCallBack::OnMsg(const AndroidJavaObject& javaObject) {
  if (javaObject.IsNull()) return;
  std::optional<std::vector<uint8_t>> bytes = javaObject.Call<std::optional<std::vector<uint8_t>>>("getBytes");
  if (!bytes) return;
  onMsg.Invoke(*bytes);
}
