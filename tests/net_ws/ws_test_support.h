// What the WebSocket tests share: command forms, bounded loops that step the engine while the
// network works, event counters, and the fixture with the suite's WebSocket peer on loopback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "foundation/protocol_form.h"
#include "net/socket_data_convertor.h"
#include "net/web_socket_dispatch.h"
#include "net/web_socket_manager.h"
#include "ws_peer.h"

namespace ws_test {

using Bytes = std::vector<std::uint8_t>;

constexpr int kExample = 513;  // S-U-[I-F]-B
constexpr int kPair = 520;     // I-U
constexpr int kInt = 600;      // I
constexpr int kNoForm = 700;
constexpr int kEmptyForm = 800;

inline std::string Hex(const Bytes& b) {
  std::string out;
  char buf[3];
  for (auto c : b) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

inline Bytes Encode(int p, const SocketValueList& v) { return *SocketDataConvertor::DataToByte(p, v); }

// The peer's path that sends these messages first, then echoes.
inline std::string PushPath(const std::vector<Bytes>& messages) {
  std::string path = "/push/";
  for (size_t i = 0; i < messages.size(); ++i) path += (i ? "," : "") + Hex(messages[i]);
  return path;
}

// Steps frames until `done` holds; bounded in frames and in time.
inline bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (int frame = 0; frame < 1000000; ++frame) {
    engine::Engine::Step(1.0f / 60);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Steps frames for a while, for checks that something does not happen.
inline void StepFor(std::chrono::milliseconds span) {
  StepUntil([] { return false; }, span);
}

// Waits, without stepping the engine, until at least `count` events wait for the main thread;
// bounded in time.
inline bool WaitQueued(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (WebSocketDispatch::Get().Pending() < count) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

struct Counts {
  explicit Counts(WebSocketManager& m) {
    m.OnConnected.Add([this] { ++connected; });
    m.OnDisConnected.Add([this] { ++disconnected; });
  }
  int connected = 0;
  int disconnected = 0;
};

// A fresh engine and preferences, the test forms, and the suite's peer.
class WebSocketChannelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = std::make_unique<WsPeer>(); }
  static void TearDownTestSuite() { peer_.reset(); }

  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    prefsDir_ = std::filesystem::temp_directory_path() / ("qv_ws_prefs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(prefsDir_);
    engine::Application::OverridePersistentDataPath(prefsDir_.string());
    engine::PlayerPrefs::Reload();
    engine::PlayerPrefs::DeleteAll();
    ProtocolForm::ResetForTests();
    ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{kExample, "S-U-[I-F]-B"},
                                                                       {kPair, "I-U"},
                                                                       {kInt, "I"},
                                                                       {kEmptyForm, ""},
                                                                       {1201, "I"},
                                                                       {3009, "I"},
                                                                       {3010, "I"}});
  }
  void TearDown() override {
    engine::Settings::Reset();
    ProtocolForm::ResetForTests();
    engine::Engine::ResetForTests();
    engine::Application::OverridePersistentDataPath(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(prefsDir_, ec);
  }

  void ConnectAndOpen(WebSocketManager& m, Counts& c, const std::string& path) {
    int before = c.connected;
    m.ConnectSocket(peer_->Url(path));
    ASSERT_TRUE(StepUntil([&] { return c.connected == before + 1; }));
  }

  static inline std::unique_ptr<WsPeer> peer_;
  std::filesystem::path prefsDir_;
};

}  // namespace ws_test
