#include "native/native_pay_api.h"

#include "engine/core/console.h"
#include "foundation/app_config.h"
#include "native/activity_bridge.h"

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::Debug;
using native_bridge::Guarded;

namespace {
// The channel whose login, logout and SDK start go through its own SDK.
constexpr int kMiguChannel = 117;
}  // namespace

std::optional<AndroidJavaClass> NativePayAPI::Jc;
std::string NativePayAPI::ActivityName = native_bridge::kActivityClass;
AndroidJavaObject NativePayAPI::overrideActivity;

void NativePayAPI::Bind() { native_bridge::BindActivity(Jc, ActivityName, overrideActivity); }

void NativePayAPI::CallVoid(const char* logLine, const char* failureText, const char* method) {
  Debug::Log(logLine);
  Guarded(failureText, [&] {
    Bind();
    overrideActivity.Call<void>(method);
  });
}

void NativePayAPI::AskWXLogin() { CallVoid("Native AskWXLogin", "Exception during AskWXLogin", "WXLogin"); }

void NativePayAPI::AskShareLogin() {
  CallVoid("Native AskShareLogin", "Exception during AskShareLogin",
           AppConfig::CHANNEL_CODE == kMiguChannel ? "miguLogin" : "ShareLogin");
}

void NativePayAPI::AskShareLogout() {
  CallVoid("Native AskShareLogout", "Exception during AskShareLogout",
           AppConfig::CHANNEL_CODE == kMiguChannel ? "miguLogout" : "ShareLogout");
}

void NativePayAPI::ChannelSDKInit() {
  Debug::Log("Native ChannelSDKInit");
  if (AppConfig::CHANNEL_CODE != kMiguChannel) return;
  Guarded("Exception during ChannelSDKInit", [] {
    Bind();
    overrideActivity.Call<void>("miguInit");
  });
}

bool NativePayAPI::IsShareLogin() {
  Debug::Log("Native IsShareLogin");
  return Guarded("Exception during IsShareLogin", false, [] {
    Bind();
    return overrideActivity.Call<bool>("IsShareLogin");
  });
}

void NativePayAPI::EnterPay() { CallVoid("Native EnterPay", "Exception during EnterPay", "EnterPay"); }

void NativePayAPI::QuitPay() { CallVoid("Native QuitPay", "Exception during QuitPay", "QuitPay"); }

void NativePayAPI::AskPayedPurchase() {
  CallVoid("Native AskPayedPurchase", "Exception during AskPayedPurchase", "AskPayedPurchase");
}

void NativePayAPI::ConfirmPurchase(const std::string& data) {
  Debug::Log("Native ConfirmPurchase");
  Guarded("Exception during ConfirmPurchase", [&] {
    Bind();
    overrideActivity.Call<void>("ConfirmPurchase", data);
  });
}

void NativePayAPI::AskPayUrl(const std::string& data) {
  Debug::Log("Native AskPayUrl: " + data);
  Guarded("Exception during AskPayUrl", [&] {
    Bind();
    overrideActivity.Call<void>("AskPayUrl", data);
  });
}

void NativePayAPI::PayPolling(bool isStart, const std::string& tradeNum, int flowType) {
  Debug::Log(std::string("Native PayPolling: ") + native_bridge::BoolText(isStart) + "  " + tradeNum);
  Guarded("Exception during PayPolling", [&] {
    Bind();
    overrideActivity.Call<void>("PayPolling", isStart, tradeNum, flowType);
  });
}

void NativePayAPI::RefreshAlbum(const std::string& path) {
  Debug::Log("Native RefreshAlbum");
  Guarded("Exception during RefreshAlbum", [&] {
    Bind();
    std::vector<std::string> paths{path};
    // The scanner object is released when it goes out of scope, also when the scan call fails.
    AndroidJavaObject scanner =
        AndroidJavaObject::New("android.media.MediaScannerConnection", overrideActivity, AndroidJavaObject());
    scanner.CallStatic<void>("scanFile", overrideActivity, paths, AndroidJavaObject(), AndroidJavaObject());
  });
}

void NativePayAPI::RequestComment(const std::string& data) { Debug::Log("Native RequestComment: " + data); }

void NativePayAPI::SystemSignIn() { Debug::Log("Native SystemSignIn: "); }
