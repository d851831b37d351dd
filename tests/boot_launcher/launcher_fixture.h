// Shared by the launcher suites: the whole boot scene on a clean engine under the manual clock, a
// loopback server that serves the version text file (the road of version codes below 120) and
// receives the usage log, the persistent data in a temporary folder, and the console captured.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "boot/analytics.h"
#include "boot/boot_scene.h"
#include "boot/boot_templates.h"
#include "boot/hot_fix_manager.h"
#include "boot/s_view_loading_core_wembra.h"
#include "boot/s_view_logo.h"
#include "boot/sthnouse_main.h"
#include "boot/view_privacy_protocol.h"
#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/core.h"
#include "engine/core/input.h"
#include "engine/core/settings.h"
#include "foundation/app_config.h"
#include "tests/support/engine_test.h"
#include "tests/web_support/loopback.h"

namespace launcher_test {

// The 16-line version text file: channel name, newest version code, versions and the server's
// address for the asset, log and service URLs.
inline std::string VersionText(const std::string& root, int newestCode) {
  std::vector<std::string> lines = {"desk",   "-",  std::to_string(newestCode), "0", "34", "v1", root,
                                    "ws://127.0.0.1:9/ws", root, root, "-", "-", "-", "1", "-", "0"};
  std::string text;
  for (auto& l : lines) text += l + "\n";
  return text;
}

class LauncherTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::OverridePersistentDataPath(data.path().string());
    AppConfig::ResetToDefaults();
    AppConfig::PACKAGE_VERSION_CODE = 119;
    AppConfig::ResouceType = 0;
    AppConfig::IsLocalScript = true;  // the compiled entry type stands for the downloaded logic
    AppConfig::APP_ASSETS_URL_HEAD = server.url("");
    AppConfig::APP_LOG_URL = server.url("");
    AppConfig::APP_LOG_SERVICE_URL = server.url("/logServer/log/point");
    HotFixManager::ResetForTests();
    SthnouseMain::ResetForTests();
    console.clear();
    server.SetReply([this](const httplib::Request& rq, httplib::Response& rs) {
      if (rq.method == "GET") {
        std::unique_lock lock(gateMu);
        gateCv.wait_for(lock, std::chrono::seconds(20), [&] { return gateOpen; });
        rs.set_content(VersionText(server.url(""), 119), "text/plain");
      } else {
        rs.set_content("{}", "application/json");
      }
    });
    engine::Screen::SetResolution(1920, 1080);
    RegisterBootTemplates();
  }
  void TearDown() override {
    OpenGate();
    HotFixManager::ResetForTests();
    AppConfig::ResetToDefaults();
    EngineTest::TearDown();
  }

  // Builds the boot scene; the launcher starts in the next frame.
  void Boot() { BuildBootScene(); }

  // Holds the remote configuration's reply until OpenGate.
  void CloseGate() {
    std::lock_guard lock(gateMu);
    gateOpen = false;
  }
  void OpenGate() {
    {
      std::lock_guard lock(gateMu);
      gateOpen = true;
    }
    gateCv.notify_all();
  }

  // Frames of 0.1 s, with time for the network between them, until `done` holds.
  static bool Until(const std::function<bool()>& done) {
    test_support::Stepping how = loopback::Network(20);
    how.dt = 0.1f;
    return test_support::StepUntil(done, how);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::WebRequest::WaitForActivity(5);
      engine::Engine::Step(0.1f);
    }
  }

  bool Logged(const std::string& line) const {
    for (auto& t : console.texts())
      if (t == line) return true;
    return false;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& t : console.texts()) n += t == line;
    return n;
  }
  static ViewPrivacyProtocol* PrivacyView() {
    engine::GameObject* ui = engine::GameObject::Find("Launcher/UI_LOGO");
    return ui ? ui->GetComponentInChildren<ViewPrivacyProtocol>() : nullptr;
  }
  static SViewLogo* Logo() {
    engine::GameObject* ui = engine::GameObject::Find("Launcher/UI_LOGO");
    return ui ? ui->GetComponentInChildren<SViewLogo>() : nullptr;
  }
  static const std::vector<AnalyticsCall>& AnalyticsCalls() { return DesktopAnalyticsInUse()->calls(); }
  static bool HasAnalytics(const std::string& op, const std::string& name = "") {
    for (auto& c : AnalyticsCalls())
      if (c.op == op && (name.empty() || c.name == name)) return true;
    return false;
  }
  // The logic has been started and given the game start.
  bool LogicRuns() const { return Logged("sthnouse.Main.GameStart"); }

  // The gate outlives the server, whose handlers wait on it.
  std::mutex gateMu;
  std::condition_variable gateCv;
  bool gateOpen = true;
  loopback::TempFolder data;
  loopback::RecordingServer server;
  engine::Console::Capture console;
};

}  // namespace launcher_test
