// Shared by the host suites: a clean engine on the manual clock, the host, the configuration and the
// settings at their defaults, a temporary current folder for the plain-file route, a scene object
// that drives the host every frame the way the launcher does, and the console captured. Bundles are
// written with libzip and signed by the signing tool with key pairs the tests make.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "boot/hot_fix_manager.h"
#include "boot/sthnouse_main.h"
#include "engine/core/core.h"
#include "engine/core/settings.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/time_manager.h"

namespace host_test {

// Calls the host from the frame and the late frame, and then ticks the timer service, as the
// launcher does.
class HostDriver : public engine::Component {
 public:
  void Update() override {
    HotFixManager::Update();
    TimeManager::Tick();
  }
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

using BundleEntries = std::vector<std::pair<std::string, std::string>>;

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A key pair made by the signing tool: the private key file and the public key's text.
struct KeyPair {
  std::filesystem::path privateFile;
  std::string publicKey;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    engine::Settings::Reset();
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
    engine::Settings::Reset();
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

  // The folder the bundle route reads "hotfix/hotfix" from.
  std::filesystem::path BundleHead() const { return dir / "AssetBundles" / "Android"; }
  std::filesystem::path BundlePath() const { return BundleHead() / "hotfix" / "hotfix"; }
  // Points the configuration at BundleHead() for the bundle route of `resourceType`.
  void UseBundleRoute(int resourceType = 2) {
    AppConfig::ResouceType = resourceType;
    AppConfig::AB_PATH_HEAD = BundleHead().string();
  }

  // Writes the hot-update bundle (unsigned) with the given entries.
  void WriteBundle(const BundleEntries& entries) {
    std::filesystem::create_directories(BundlePath().parent_path());
    int err = 0;
    zip_t* z = zip_open(BundlePath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (auto& [name, bytes] : entries) {
      zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
      ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
  }

  // A new key pair named `name` in the test's folder.
  KeyPair MakeKeys(const std::string& name) {
    auto folder = dir / "keys";
    std::filesystem::create_directories(folder);
    KeyPair keys{folder / (name + ".key"), ""};
    const auto pub = folder / (name + ".pub");
    EXPECT_EQ(std::system((Quote(QV_SIGN_PACKAGE) + " keygen " + Quote(keys.privateFile) + " " + Quote(pub)).c_str()), 0);
    keys.publicKey = ReadFile(pub);
    while (!keys.publicKey.empty() && keys.publicKey.back() == '\n') keys.publicKey.pop_back();
    return keys;
  }
  // Writes "<package>.sig" beside `package`.
  static void Sign(const KeyPair& keys, const std::filesystem::path& package) {
    ASSERT_EQ(std::system((Quote(QV_SIGN_PACKAGE) + " sign " + Quote(keys.privateFile) + " " + Quote(package)).c_str()), 0);
  }
  // The bundle with the given entries, signed by a key pair of its own whose public key is the
  // setting "hotfix_public_key"; the pair is returned.
  KeyPair WriteTrustedBundle(const BundleEntries& entries) {
    WriteBundle(entries);
    KeyPair keys = MakeKeys("trusted");
    Sign(keys, BundlePath());
    engine::Settings::Set("hotfix_public_key", keys.publicKey);
    return keys;
  }

  // Starts the load of the configured route with a message queued, steps until the failure hook
  // has been raised and some frames more, then checks that the load failed closed: the hook raised
  // once on the main thread with a message holding `fragment`, one error line `linePrefix` plus that
  // message, no entry call, no assembly in the domain, and the messages (one sent later too) still queued.
  void ExpectFailedClosed(const std::string& linePrefix, const std::string& fragment) {
    std::vector<std::string> reports;
    std::thread::id reportThread;
    HotFixManager::OnLoadFailed = [&](const std::string& message) {
      reports.push_back(message);
      reportThread = std::this_thread::get_id();
    };
    HotFixManager::SentMsg("pay", "1");
    HotFixManager::Start();
    HotFixManager::GameStart();
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
    for (int i = 0; i < 10; ++i) {
      engine::WebRequest::WaitForActivity(1);
      Frame();
    }
    HotFixManager::SentMsg("msg", "2");
    HotFixManager::Pause(true);
    HotFixManager::Quit();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(fragment), std::string::npos) << reports[0];
    EXPECT_EQ(reportThread, std::this_thread::get_id());
    auto errors = console.texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], linePrefix + reports[0]);
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(HotFixManager::Appdomain().loaded());
    const auto& queued = HotFixManager::queuedMessages();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0][0], "pay");
    EXPECT_EQ(queued[1][1], "2");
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
