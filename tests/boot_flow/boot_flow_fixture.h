// Shared by the start-up step suites: the boot scene (UI root, event system, templates) on a clean
// engine under the manual clock, the timer service ticked every frame as the launcher ticks it, the
// configuration at its defaults, a temporary data folder, the console captured, and a loopback
// HTTP server whose replies each test scripts by path. Packages are signed with Ed25519 key pairs
// the tests make.
#pragma once

#include <gtest/gtest.h>
#include <nettle/eddsa.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "boot/s_view_second_confirm_core.h"
#include "engine/core/console.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/time_manager.h"
#include "tests/boot_views/boot_views_fixture.h"
#include "tests/web_support/loopback.h"

namespace boot_flow_test {

// Ticks the timer service once a frame, as the launcher does.
class TimerDriver : public engine::Component {
 public:
  void Update() override { TimeManager::Tick(); }
};

// One scripted answer: an HTTP status and a body.
struct Reply {
  int status = 200;
  std::string body;
  // When larger than the body: the length announced, the connection closing after the body.
  size_t announced = 0;
};

// A loopback HTTP server answering each path from a queue of replies (the last one repeats), 404
// for paths without one; it records the paths asked for, in order.
class Peer {
 public:
  Peer() {
    server.http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Reply r{404, ""};
      {
        std::lock_guard lock(mu_);
        asked_.push_back(req.path);
        auto it = replies_.find(req.path);
        if (it != replies_.end() && !it->second.empty()) {
          r = it->second.front();
          if (it->second.size() > 1) it->second.pop_front();
        }
      }
      res.status = r.status;
      if (r.announced <= r.body.size()) {
        res.set_content(r.body, "application/octet-stream");
        return;
      }
      res.set_content_provider(r.announced, "application/octet-stream",
                               [body = r.body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < body.size()) sink.write(body.data() + offset, body.size() - offset);
                                 return offset < body.size();  // false: the connection ends short
                               });
    });
    server.Start();
  }
  // Answers `path` with these replies in turn, the last one from then on.
  void Answer(const std::string& path, std::vector<Reply> replies) {
    std::lock_guard lock(mu_);
    replies_[path] = std::deque<Reply>(replies.begin(), replies.end());
  }
  void Answer(const std::string& path, const std::string& body) { Answer(path, {Reply{200, body}}); }
  int Hits(const std::string& path) const {
    std::lock_guard lock(mu_);
    return static_cast<int>(std::count(asked_.begin(), asked_.end(), path));
  }
  int TotalHits() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(asked_.size());
  }
  std::string url(const std::string& path) const { return server.url(path); }

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::deque<Reply>> replies_;
  std::vector<std::string> asked_;

 public:
  // Last, so that it is destroyed first: its workers stop before the replies and paths they use go.
  loopback::Server server;
};

// An Ed25519 key pair as the package signature reads it: the public key and signatures in hex.
class KeyPair {
 public:
  KeyPair() {
    std::random_device rd;
    for (auto& b : seed_) b = static_cast<uint8_t>(rd());
    ed25519_sha512_public_key(pub_, seed_);
  }
  std::string publicKey() const { return Hex(pub_, sizeof pub_); }
  // The ".sig" file's text for `package`.
  std::string Sign(const std::string& package) const {
    uint8_t sig[ED25519_SIGNATURE_SIZE];
    ed25519_sha512_sign(pub_, seed_, package.size(), reinterpret_cast<const uint8_t*>(package.data()), sig);
    return Hex(sig, sizeof sig) + "\n";
  }

 private:
  static std::string Hex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
      out += digits[p[i] >> 4];
      out += digits[p[i] & 15];
    }
    return out;
  }
  uint8_t seed_[ED25519_KEY_SIZE];
  uint8_t pub_[ED25519_KEY_SIZE];
};

class BootFlowTest : public test_support::EngineTest, public boot_views_test::BootScene {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::OverridePersistentDataPath(data.path().string());
    AppConfig::ResetToDefaults();
    Build();
    uiLogo->AddComponent<TimerDriver>();
    console.clear();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Application::OverridePersistentDataPath(std::nullopt);
    AppConfig::ResetToDefaults();
  }

  // Steps until `done` holds: frames of 20 ms that wait for the network while a request is in
  // flight, and frames of 250 ms otherwise, so that the 1 s countdowns pass quickly. At most 20 s
  // of real time.
  static bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int frame = 0; !done(); ++frame) {
      if (frame > 100000 || std::chrono::steady_clock::now() > deadline) return false;
      if (engine::WebRequest::InFlightCount() > 0) {
        engine::WebRequest::WaitForActivity(20);
        engine::Engine::Step(0.02f);
      } else {
        engine::Engine::Step(0.25f);
      }
    }
    return true;
  }
  // Steps until nothing is in flight and `seconds` of game time have passed without a request.
  static void RunIdle(double seconds) {
    double quiet = 0;
    RunUntil([&] {
      if (engine::WebRequest::InFlightCount() > 0) quiet = 0;
      else quiet += 0.25;
      return quiet > seconds;
    });
  }

  static SViewSecondConfirmCore* dialog() { return SViewSecondConfirmCore::Current(); }
  int Count(const std::string& line) const {
    auto t = console.texts();
    return static_cast<int>(std::count(t.begin(), t.end(), line));
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  // The captured lines that start with `prefix`.
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (auto& t : console.texts()) n += t.rfind(prefix, 0) == 0;
    return n;
  }

  loopback::TempFolder data;
  Peer peer;
  engine::Console::Capture console;
};

}  // namespace boot_flow_test
