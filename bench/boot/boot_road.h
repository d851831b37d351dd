// The boot's road for the benchmark programs: one loopback HTTP server in the program that serves
// what the version-text road of the boot fetches (the 16-line version text file, the signed sample
// package and its signature) and takes the usage log's posts; the boot scene made ready for a start
// with the agreement accepted earlier; and the frame stepping that both a boot and its baseline use.
//
//   boot_road::AssetServer server;
//   boot_road::PrepareBoot(server, data, /*packageStored=*/false);
//   boot_road::LogicStartWatch watch;
//   while (!watch.started()) boot_road::StepFrame();
//
// Frames are 1/60 s of game time on the manual clock: the logo's 4.1 s and the loading view's waits
// pass as frames that cost only their work. Between frames the stepping waits for network activity
// while a transfer is in flight, and never otherwise.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "boot/boot_scene.h"
#include "boot/boot_templates.h"
#include "boot/hot_fix_manager.h"
#include "boot/sthnouse_main.h"
#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/core.h"
#include "engine/core/prefs.h"
#include "engine/core/settings.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "tests/web_support/loopback.h"

namespace boot_road {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kWaitMs = 20;
// The version code below the backend's: the boot takes the version text file.
constexpr int kVersionCode = 119;

inline std::string PackageFile() {
  return std::string(QV_HOTFIX_OUT) + "/hotfix/hotfix_" + QV_HOTFIX_VERSION + ".zip";
}

// Serves the version text file under a folder "ver", the package and its ".sig" by their names, and
// answers every post with "{}". Records the targets of the GETs it answers.
class AssetServer {
 public:
  // One content type for every reply, which the server sends as it is: it would compress text
  // with brotli, a cost of the server's that the clients' measurement should not carry.
  static constexpr const char* kPlain = "application/octet-stream";

  AssetServer() : package_(loopback::ReadAll(PackageFile())), signature_(loopback::ReadAll(PackageFile() + ".sig")) {
    if (package_.empty() || signature_.empty())
      throw std::runtime_error("the signed sample package is missing: " + PackageFile());
    server_.http().Get(".*", [this](const httplib::Request& rq, httplib::Response& rs) {
      {
        std::lock_guard lock(mu_);
        gets_.push_back(rq.target);
      }
      if (rq.path.find("/ver/") != std::string::npos) rs.set_content(VersionText(), kPlain);
      else if (rq.path.ends_with(".zip")) rs.set_content(package_, kPlain);
      else if (rq.path.ends_with(".zip.sig")) rs.set_content(signature_, kPlain);
      else rs.status = 404;
    });
    server_.http().Post(".*", [](const httplib::Request&, httplib::Response& rs) {
      rs.set_content("{}", kPlain);
    });
    // Replies leave whole at once: without it a reply written in two pieces waits for the
    // client's delayed acknowledgement (40 ms) before its second piece.
    server_.http().set_tcp_nodelay(true);
    server_.Start();
  }

  std::string root() const { return server_.url(""); }
  // The GETs of one boot, in the order the boot makes them.
  std::vector<std::string> BootGets() const {
    const std::string assets = root() + "/tevrak/local/PoolABAssets/Android/hotfix/hotfix_" + QV_HOTFIX_VERSION + ".zip";
    return {root() + "/ver/" + AppConfig::APP_CODE + "/" + std::to_string(AppConfig::CHANNEL_CODE) + "/" +
                AppConfig::APP_CODE + std::to_string(AppConfig::CHANNEL_CODE) + std::to_string(kVersionCode) + ".txt",
            assets, assets + ".sig"};
  }
  // The targets (path and query) of the GETs answered since the last call.
  std::vector<std::string> TakeGets() {
    std::lock_guard lock(mu_);
    return std::exchange(gets_, {});
  }

 private:
  // Channel "desk", newest version code equal to the shell's (no update notice), the sample
  // package's version, this server for the asset, log and service addresses, no WebSocket service.
  std::string VersionText() const {
    const std::vector<std::string> lines = {"desk", "-", std::to_string(kVersionCode), "0", "34", QV_HOTFIX_VERSION,
                                            root(), "", root(), root(), "-", "-", "-", "1", "-", "0"};
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
  }

  const std::string package_, signature_;
  std::mutex mu_;
  std::vector<std::string> gets_;  // guarded by mu_
  loopback::Server server_;
};

// A clean engine on the manual clock with the boot scene built (the launcher starts in the next
// frame): the configuration points at `server`, the persistent data lives in `data`, the agreement
// was accepted on an earlier start, and the package is already stored or not.
inline void PrepareBoot(const AssetServer& server, const std::filesystem::path& data, bool packageStored) {
  HotFixManager::ResetForTests();
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  SthnouseMain::ResetForTests();
  AppConfig::ResetToDefaults();
  engine::Settings::Set("lan_asset_root", server.root());
  engine::Application::OverridePersistentDataPath(data.string());
  if (!packageStored) std::filesystem::remove_all(data / "AssetBundles");
  engine::PlayerPrefs::Reload();
  engine::PlayerPrefs::SetInt("privacy", 1);
  engine::PlayerPrefs::Save();
  AppConfig::PACKAGE_VERSION_CODE = kVersionCode;
  AppConfig::ResouceType = 2;  // bundles from the data folder, as on the device
  AppConfig::APP_ASSETS_URL_HEAD = server.root();
  AppConfig::APP_LOG_URL = server.root();
  AppConfig::APP_LOG_SERVICE_URL = server.root() + "/logServer/log/point";
  engine::Screen::SetResolution(1920, 1080);
  RegisterBootTemplates();
  BuildBootScene();
}

// Everything back to its start once a run is over (a loader task in flight is waited for).
inline void EndBoot() {
  HotFixManager::ResetForTests();
  engine::Engine::ResetForTests();
  AppConfig::ResetToDefaults();
}

// One frame, after waiting for network activity while a transfer is in flight.
inline void StepFrame() {
  if (engine::WebRequest::InFlightCount() > 0) engine::WebRequest::WaitForActivity(kWaitMs);
  engine::Engine::Step(kFrameSeconds);
}

// The boot's steps as the console shows them, each ended by the first line that begins (or, for
// the host's start, ends) as given.
enum class Mark { ConfigIn, CheckStarts, HostStarts, LogicStarts, kCount };

// Watches the console while it exists: when each step's line came, and the last error line (what
// went wrong when the start never comes). Console lines go nowhere else.
class LogicStartWatch {
 public:
  using Clock = std::chrono::steady_clock;

  LogicStartWatch() {
    previous_ = engine::Console::SetSink([this](engine::LogType type, const std::string& line) {
      std::lock_guard lock(mu_);
      if (type == engine::LogType::Error) lastError_ = line;
      const auto see = [&](Mark m, bool seen) {
        auto& at = marks_[static_cast<size_t>(m)];
        if (seen && !at) at = Clock::now();
      };
      see(Mark::ConfigIn, line.starts_with("LoadAppConfigFile: Loaded"));
      see(Mark::CheckStarts, line.starts_with("VerHotFix: "));
      see(Mark::HostStarts, line.ends_with("/hotfix/hotfix"));
      see(Mark::LogicStarts, line.starts_with("HotFix_Project.Main Start"));
      if (marks_[static_cast<size_t>(Mark::LogicStarts)]) started_.store(true, std::memory_order_release);
    });
  }
  ~LogicStartWatch() { engine::Console::SetSink(std::move(previous_)); }
  LogicStartWatch(const LogicStartWatch&) = delete;
  LogicStartWatch& operator=(const LogicStartWatch&) = delete;

  bool started() const { return started_.load(std::memory_order_acquire); }
  // Forgets the marks of the run before.
  void Rearm() {
    std::lock_guard lock(mu_);
    marks_ = {};
    started_.store(false, std::memory_order_release);
  }
  std::optional<Clock::time_point> at(Mark m) const {
    std::lock_guard lock(mu_);
    return marks_[static_cast<size_t>(m)];
  }
  std::string lastError() const {
    std::lock_guard lock(mu_);
    return lastError_;
  }

 private:
  engine::Console::Sink previous_;
  std::atomic<bool> started_{false};
  mutable std::mutex mu_;
  std::array<std::optional<Clock::time_point>, static_cast<size_t>(Mark::kCount)> marks_{};  // guarded by mu_
  std::string lastError_;                                                                    // guarded by mu_
};

// Steps frames until the logic has started; the frames it took, or -1 when it did not start
// within `limit` of real time (the frames of a boot that waits for a worker are cheap, so the bound
// is not a number of frames).
inline int StepUntilLogicStart(const LogicStartWatch& watch, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (int frames = 1;; ++frames) {
    StepFrame();
    if (watch.started()) return frames;
    if (std::chrono::steady_clock::now() > deadline) return -1;
  }
}

}  // namespace boot_road
