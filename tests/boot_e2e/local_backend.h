// The local development backend (tools/backend) as a test peer: started in its own process on
// ephemeral loopback ports with a fresh state folder (so a fresh certificate authority), stopped
// when the object goes (it also ends by itself once the test process is gone: its standard input
// closes). Tests read what it received and change what it answers through its development
// endpoints.
//
//   LocalBackend backend;
//   engine::Settings::Set("backend_root", backend.HttpsRoot());
//   engine::Settings::Set("extra_ca_file", backend.CaFile());
//   backend.SetBehaviour({{"platform_faults", {"code"}}});
//   auto usage = backend.Records("usage");
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/step_until.h"
#include "tests/web_support/loopback.h"

extern char** environ;

namespace boot_e2e {

class LocalBackend {
 public:
  // Serves the package in `packageFolder` (hotfix/hotfix_<version>.zip and its .sig): the sample
  // package of the build unless another is given.
  explicit LocalBackend(const std::string& packageFolder = QV_HOTFIX_PACKAGE_DIR) {
    const char* settings = std::getenv("QUORVELLA_SETTINGS");
    if (!settings) throw std::runtime_error("QUORVELLA_SETTINGS names no settings file");
    const std::string portsFile = state_.file("ports.json");
    std::vector<std::string> args = {"/usr/bin/python3", std::string(QV_SOURCE_DIR) + "/tools/backend/quorvella_backend.py",
                                     "--state", state_.path().string(), "--settings", settings, "--package",
                                     packageFolder, "--ports-file", portsFile, "--until-stdin-closes"};
    Spawn(args, state_.file("backend.log"));
    if (!test_support::WaitUntil([&] { return std::filesystem::exists(portsFile) || Exited(); }) || Exited())
      throw std::runtime_error("the local backend did not start: " + loopback::ReadAll(state_.file("backend.log")));
    ports_ = nlohmann::json::parse(loopback::ReadAll(portsFile));
  }
  ~LocalBackend() {
    if (stdin_ >= 0) ::close(stdin_);
    if (test_support::WaitUntil([&] { return Exited(); }, std::chrono::seconds(10))) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  int Port(const char* which) const { return ports_.at(which).get<int>(); }
  std::string HttpsRoot() const { return "https://127.0.0.1:" + std::to_string(Port("https")); }
  std::string AssetRoot() const { return "http://127.0.0.1:" + std::to_string(Port("assets")); }
  // Where the shell's asset URL (head joined with the platform folder) points.
  std::string AssetUrl() const { return AssetRoot() + "/tevrak/local/PoolABAssets/Android"; }
  std::string CaFile() const { return ports_.at("ca").get<std::string>(); }
  const std::filesystem::path& StateFolder() const { return state_.path(); }

  // Every record received since the last Reset, or those of one kind, in arrival order.
  nlohmann::json Records(const std::string& kind = "") const {
    auto all = nlohmann::json::parse(Dev().Get("/_dev/records")->body);
    if (kind.empty()) return all;
    nlohmann::json some = nlohmann::json::array();
    for (auto& r : all)
      if (r["kind"] == kind) some.push_back(r);
    return some;
  }
  // Changes what the backend answers; returns the HTTP status (400 for a change it refuses).
  int SetBehaviour(const nlohmann::json& changes) const {
    return Dev().Post("/_dev/behaviour", changes.dump(), "application/json")->status;
  }
  // The default behaviour and no records.
  void Reset() const { Dev().Post("/_dev/reset", "", "text/plain"); }

 private:
  httplib::Client Dev() const {
    httplib::Client c("127.0.0.1", Port("assets"));
    c.set_read_timeout(10, 0);
    return c;
  }
  void Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    stdin_ = fds[1];
    if (rc != 0) throw std::runtime_error("cannot start the local backend");
  }
  bool Exited() {
    if (exited_) return true;
    exited_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return exited_;
  }

  loopback::TempFolder state_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  bool exited_ = false;
  nlohmann::json ports_;
};

}  // namespace boot_e2e
