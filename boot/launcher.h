// The boot scene's driver, on the scene object "Launcher": runs the start-up sequence, then owns
// the main loop (the hot-update host and the timer service every frame), passes pause and quit on,
// and forwards the Android part's one-string messages to the hot-update logic.
//
// The start-up, step by step (what each step starts, and which handler ends it):
//   Start            configuration, screen, debug objects, usage-log records of the start, the
//                    boot canvas; asks for the remote configuration (UpdateManager::TestApp), picks
//                    the UI input module, puts the loading view behind the logo and listens for
//                    the logo's end
//   OnLogoEnd        the logo's 4.1 s are over: the loading view shows "checking for updates"
//   OnAppConfigDone  the remote configuration is in AppConfig
//                    -> whichever of these two comes second runs the privacy step, once
//   privacy step     skipped on channels 167, 267 and 1033, and when the agreement was accepted on
//                    an earlier start; otherwise the agreement view, ended by OnConsent
//   OnPrevacy        unlocks the usage log, starts the analytics service, starts the package check
//                    (TestHotfixVersion::Test), ended by OnHotfixTestOver
//   OnHotfixTestOver hands over to the hot-update host (Start, then GameStart); a failure of the
//                    host to load the logic opens the reconnect dialog, whose "重连" loads again
//
// Every failure of a step reaches the user by the one reconnect dialog ("重连" / "退出").
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class Launcher : public engine::Component {
 public:
  static constexpr const char* kLogoChild = "UI_LOGO";
  static constexpr const char* kLoadingTemplate = "UI/ViewLoadingWembra";
  static constexpr const char* kPrivacyTemplate = "UI/PrivacyProtocolView";

  // The Android part's messages, by method name; each logs one line and goes to the hot-update
  // logic (queued until it runs).
  bool ReceiveMessage(const std::string& method, const std::string& arg) override;
  void OnWxLogin(const std::string& code);
  void OnSignIn(const std::string& code);
  void OnPay(const std::string& code);
  void SentMsg(const std::string& code);
  void OnRecommendLink(const std::string& code);
  void OnCommonMsg(const std::string& json);

  // A login code is a credential: its log line shows how long it is, not what it is.
  static std::string CredentialText(const std::string& code);

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void OnLogoEnd();
  void OnAppConfigDone();
  void OnConsent();
  void AskAppConfig();
  void PrivacyStep();
  void ShowPrevacy();
  void OnPrevacy();
  void OnHotfixTestOver();
  void OnHotfixLoadFailed();
  void QuitSequence();

  engine::Ref<engine::Transform> LauncerUI;
  bool IsVideoOver = false;
  bool IsAppConfigLoaded = false;
};
