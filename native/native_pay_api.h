// Static bridge to the app's Android activity for WeChat login, the channel login and logout, the
// channel SDK's start, the share-login state, the payment flow, purchases, pay polling and the
// photo-album refresh. It only passes requests on: the results come back later as messages from the
// Android part to the launcher. Every operation logs its line, binds, calls, and turns any failure
// into two console lines. The activity is looked up on this class's own first call and kept.
#pragma once

#include <optional>
#include <string>

#include "engine/android/android.h"

class NativePayAPI {
 public:
  NativePayAPI() = delete;

  static void AskWXLogin();
  // Channel 117 logs in and out through its own SDK ("miguLogin", "miguLogout").
  static void AskShareLogin();
  static void AskShareLogout();
  // Only channel 117 has an SDK to start; other channels neither bind nor call.
  static void ChannelSDKInit();
  static bool IsShareLogin();
  static void EnterPay();
  static void QuitPay();
  static void AskPayedPurchase();
  static void ConfirmPurchase(const std::string& data);
  static void AskPayUrl(const std::string& data);
  static void PayPolling(bool isStart, const std::string& tradeNum, int flowType);
  // Asks the media scanner to add the file at `path` to the album; the scan is not awaited.
  static void RefreshAlbum(const std::string& path);
  // Log only: these never reach the Android part.
  static void RequestComment(const std::string& data);
  static void SystemSignIn();

 private:
  friend struct NativePayAPITestAccess;
  static void Bind();
  static void CallVoid(const char* logLine, const char* failureText, const char* method);

  static std::optional<engine::AndroidJavaClass> Jc;
  static std::string ActivityName;
  static engine::AndroidJavaObject overrideActivity;
};
