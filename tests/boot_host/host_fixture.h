// Shared by the host suites: a clean engine on the manual clock, the host and the configuration at
// their defaults, a temporary current folder for the plain-file route, a scene object that drives
// the host every frame the way the launcher does, and the console captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boot/hot_fix_manager.h"
#include "boot/sthnouse_main.h"
#include "engine/core/core.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"

namespace host_test {

// Calls the host from the frame and the late frame, as the launcher does.
class HostDriver : public engine::Component {
 public:
  void Update() override { HotFixManager::Update(); }
  void LateUpdate() override { HotFixManager::LateUpdate(); }
};

// A logic that logs every entry call as "entry <call>".
inline const char* kRecorder = R"lua(
HotFix_Project = { Main = {} }
local M = HotFix_Project.Main
local function rec(s) Debug.Log("entry " .. s) end
function M.Start() rec("Start") end
function M.GameStart() rec("GameStart") end
function M.Update() rec("Update") end
function M.LateUpdate() rec("LateUpdate") end
function M.Pause(p) rec("Pause " .. tostring(p)) end
function M.Quit() rec("Quit") end
function M.Msg(t, m) rec("Msg " .. t .. " " .. m) end
)lua";

inline const char* kSymbols = R"({"chunk": "@HotFix_Project/Main.lua", "sources": {}})";

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    AppConfig::ResetToDefaults();
    AppConfig::ResouceType = 0;
    AppConfig::IsLocalScript = false;
    HotFixManager::ResetForTests();
    SthnouseMain::ResetForTests();
    console.clear();
    char tmpl[] = "/tmp/boot_host_XXXXXX";
    dir = mkdtemp(tmpl);
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    engine::GameObject::Create("Launcher")->AddComponent<HostDriver>();
  }
  void TearDown() override {
    HotFixManager::ResetForTests();
    engine::Engine::ResetForTests();
    AppConfig::ResetToDefaults();
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
  }

  // Lays out the plain-file route's files; no symbol file when `pdb` is empty.
  void WriteAssembly(const std::string& dll, std::optional<std::string> pdb = std::nullopt) {
    auto folder = dir / "HotFix_Project" / "StreamingAssets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "HotFix_Project.dll", std::ios::binary) << dll;
    if (pdb) std::ofstream(folder / "HotFix_Project.pdb", std::ios::binary) << *pdb;
  }

  static void Frame() { engine::Engine::Step(1.0f / 60); }
  // Steps frames until `done` holds, for at most 10 s of real time (the loader runs on a thread of
  // its own and the files are read a chunk per frame).
  static bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::WebRequest::WaitForActivity(1);
      Frame();
    }
    return true;
  }
  // Steps until the entry type has been started.
  bool FramesUntilStarted() {
    return FramesUntil([&] { return Has("entry Start"); });
  }

  bool Has(const std::string& line) const {
    for (auto& t : console.texts())
      if (t == line) return true;
    return false;
  }
  // The entry calls so far, in order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (auto& t : console.texts())
      if (t.rfind("entry ", 0) == 0) out.push_back(t.substr(6));
    return out;
  }

  std::filesystem::path dir;
  std::filesystem::path oldDir;
  engine::Console::Capture console;
};

}  // namespace host_test
