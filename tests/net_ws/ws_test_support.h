// What the WebSocket tests share: command forms, a bounded wait for queued events, event counters,
// and the fixture with the suite's WebSocket peer on loopback.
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
#include "tests/support/engine_test.h"
#include "tests/support/step_until.h"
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

using test_support::StepFor;
using test_support::StepUntil;

// Waits, without stepping the engine, until at least `count` events wait for the main thread.
inline bool WaitQueued(std::size_t count) {
  return test_support::WaitUntil([count] { return WebSocketDispatch::Get().Pending() >= count; });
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

// A fresh engine and preferences, the test forms, and the suite's peer. The engine's reset also
// forgets the forms and the managers.
class WebSocketChannelTest : public test_support::EngineTest {
 protected:
  static void SetUpTestSuite() { peer_ = std::make_unique<WsPeer>(); }
  static void TearDownTestSuite() { peer_.reset(); }

  void SetUp() override {
    EngineTest::SetUp();
    prefsDir_ = std::filesystem::temp_directory_path() / ("qv_ws_prefs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(prefsDir_);
    engine::Application::OverridePersistentDataPath(prefsDir_.string());
    engine::PlayerPrefs::Reload();
    engine::PlayerPrefs::DeleteAll();
    UseTestForms();
  }
  static void UseTestForms() {
    ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{kExample, "S-U-[I-F]-B"},
                                                                       {kPair, "I-U"},
                                                                       {kInt, "I"},
                                                                       {kEmptyForm, ""},
                                                                       {1201, "I"},
                                                                       {3009, "I"},
                                                                       {3010, "I"}});
  }
  void TearDown() override {
    EngineTest::TearDown();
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
