// The whole boot as the executable runs it, in this process: the boot scene against the local
// backend on loopback, the stand-in Android part in the embedded JVM (its build configuration read
// at start-up, its activity asked to quit), the sample package downloaded, checked and loaded, all
// stepped under the manual clock. Each test is a fresh start with an empty data folder; Restart
// starts again on the same folder, as a second start of the app would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "boot/analytics.h"
#include "boot/boot_scene.h"
#include "boot/boot_templates.h"
#include "boot/hot_fix_manager.h"
#include "boot/s_view_loading_core_wembra.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/update_manager.h"
#include "boot/view_privacy_protocol.h"
#include "engine/android/android.h"
#include "engine/core/console.h"
#include "engine/core/core.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/settings.h"
#include "foundation/app_config.h"
#include "foundation/components.h"
#include "tests/boot_e2e/backend_fixture.h"

namespace boot_e2e {

// The stand-in Android part's test hooks.
struct AndroidPart {
  static const engine::AndroidJavaClass& Recorder() {
    static engine::AndroidJavaClass recorder("com.velmor.AI.lorvantiquel.testing.Recorder");
    return recorder;
  }
  // A fresh Android part whose activity runs, as the app's process starts with it.
  static void Start() {
    Recorder().CallStatic<void>("reset");
    Recorder().CallStatic<engine::AndroidJavaObject>("installActivity", std::string("desktop"));
  }
  static void SetBuildConfig(const std::string& field, const std::string& value) {
    Recorder().CallStatic<void>("setStaticString", std::string("com.velmor.AI.lorvantiquel.BuildConfig"), field, value);
  }
  static std::vector<std::string> Calls() { return Recorder().CallStatic<std::vector<std::string>>("calls"); }
  static bool QuitAsked() {
    auto calls = Calls();
    return std::find(calls.begin(), calls.end(), "QuitApp()") != calls.end();
  }
  // A one-string message to a scene object, the way the Android part sends it.
  static void SendMessage(const std::string& object, const std::string& method, const std::string& text) {
    engine::AndroidJavaClass("org.quorvella.engine.QuorvellaPlayer").CallStatic<void>("SendMessage", object, method, text);
  }
};

// A usage-log or access-log record in short, as the launcher's steps name them: "access
// <eveType>/<pageid>", "visit", "event <id>" or "imme <id> <info>".
inline std::string Describe(const nlohmann::json& record) {
  const nlohmann::json body = record.value("body", nlohmann::json::object());
  const auto text = [&](const char* key) { return body.value(key, std::string()); };
  if (record["kind"] == "access") return "access " + body.value("eveType", nlohmann::json()).dump() + "/" +
                                         body.value("pageid", nlohmann::json()).dump();
  const std::map<std::string, std::string> shortKinds = {
      {"visite", "visit"}, {"event", "event " + text("eventId")}, {"event_imme", "imme " + text("eventId") + " " + text("info")}};
  const auto known = shortKinds.find(text("log_type"));
  return known != shortKinds.end() ? known->second : "other " + record.dump();
}

class BootTest : public LocalBackendTest {
 protected:
  // One backend for the whole program: the VM, started once, keeps the address it was given.
  static void SetUpTestSuite() {
    if (backend_) return;
    LocalBackendTest::SetUpTestSuite();
    // Before the VM starts: the stand-in's build configuration names this backend's log address,
    // by the VM option the run command gives it.
    std::string options = std::getenv("QUORVELLA_JVM_OPTIONS") ? std::getenv("QUORVELLA_JVM_OPTIONS") : "";
    options += " -Dquorvella.build.APP_LOG_URL=" + backend().HttpsRoot();
    ::setenv("QUORVELLA_JVM_OPTIONS", options.c_str(), 1);
    ASSERT_TRUE(engine::AndroidJNI::HasVM());
  }
  static void TearDownTestSuite() {}

  void SetUp() override {
    LocalBackendTest::SetUp();
    Prepare();
  }
  void TearDown() override {
    HotFixManager::ResetForTests();
    LocalBackendTest::TearDown();
    AndroidPart::Recorder().CallStatic<void>("reset");
  }

  // The app starts again on the same data folder: a fresh engine, Android part and backend state.
  void Restart() {
    HotFixManager::ResetForTests();
    test_support::FreshEngine();
    backend().Reset();
    engine::Application::OverridePersistentDataPath(data_.path().string());
    AppConfig::ResetToDefaults();
    Prepare();
  }

  // Builds the boot scene; the launcher starts in the next frame.
  static void Boot() { BuildBootScene(); }

  // Frames of 0.1 s of game time, with the network's work between them, until `done` holds (at
  // most 30 s of real time).
  static bool Until(const std::function<bool()>& done) { return test_support::StepUntil(done, Pace()); }
  // Game time passes: `seconds` of frames of 0.1 s.
  static void Wait(double seconds) {
    const test_support::Stepping how = Pace();
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      how.between();
      engine::Engine::Step(how.dt);
    }
  }
  static void Press(int key) {
    engine::Input::InjectKeyPress(key);
    Wait(0.2);
  }

  bool Logged(const std::string& line) const { return Index(line) >= 0; }
  // Where the line first stands in the console, -1 when it is not there.
  int Index(const std::string& line) const {
    const auto texts = console.texts();
    auto at = std::find(texts.begin(), texts.end(), line);
    return at == texts.end() ? -1 : static_cast<int>(at - texts.begin());
  }
  bool LogicStarted() const { return Logged("HotFix_Project.Main GameStart"); }

  // The usage-log and access-log records in the order the backend received them.
  // Each record is a request of its own, on connections of their own, so two sent one after the
  // other may arrive the other way round (the order they leave in is the launcher suite's check):
  // the records are compared as sorted lists, every one arrived once.
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  static std::vector<std::string> ReceivedRecords() {
    std::vector<std::string> out;
    for (auto& r : backend().Records())
      if (r["kind"] == "usage" || r["kind"] == "access") out.push_back(Describe(r));
    return out;
  }
  static bool PackageRequested() {
    for (auto& r : backend().Records("asset"))
      if (r["path"].get<std::string>().ends_with(".zip")) return true;
    return false;
  }

  static engine::GameObject* LogoUi() { return engine::GameObject::Find("Launcher/UI_LOGO"); }
  static ViewPrivacyProtocol* PrivacyView() {
    engine::GameObject* ui = LogoUi();
    return ui ? ui->GetComponentInChildren<ViewPrivacyProtocol>() : nullptr;
  }
  static SViewLoadingCoreWembra* LoadingView() {
    engine::GameObject* ui = LogoUi();
    return ui ? ui->GetComponentInChildren<SViewLoadingCoreWembra>() : nullptr;
  }
  // The share of the usable track the loading bar fills.
  static float LoadingShare() {
    SViewLoadingCoreWembra* view = LoadingView();
    if (!view) return -1;
    return view->loadingImg->sizeDelta().x / (view->loading->rect().width - 2 * view->loadingImg->offsetMin().x);
  }
  static bool ReconnectDialogOpen() {
    SViewSecondConfirmCore* dialog = SViewSecondConfirmCore::Current();
    return dialog && dialog->txtInfo->label->text() == UpdateManager::kFailMsg;
  }
  static std::filesystem::path BundleFolder() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "AssetBundles" / "Android";
  }

  // No key of the settings and no login code stands in any console line.
  void ExpectNoSecretLogged(const std::vector<std::string>& codes = {}) const {
    std::vector<std::string> secrets = codes;
    for (const char* key : {"request_sign_key", "analytics_app_key", "text_cipher_key"})
      secrets.push_back(engine::Settings::Get(key));
    for (auto& line : console.texts())
      for (auto& secret : secrets) {
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(line.find(secret), std::string::npos) << "a secret in: " << line;
      }
  }

  engine::Console::Capture console;

 private:
  static test_support::Stepping Pace() {
    test_support::Stepping how;
    how.dt = 0.1f;
    how.limit = std::chrono::seconds(30);
    how.between = [] { WebRequest::WaitForActivity(10); };
    return how;
  }
  void Prepare() {
    AndroidPart::Start();
    HotFixManager::ResetForTests();
    RegisterFoundationComponentTypes();
    engine::Screen::SetResolution(1920, 1080);
    RegisterBootTemplates();
    console.clear();
  }
};

}  // namespace boot_e2e
