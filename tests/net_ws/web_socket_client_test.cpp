// The WebSocket client's own behaviour under the channel: keep-alive and the idle time-out against
// a peer that goes silent, no message after Close even from the frame's batch, and events that were
// waiting when the engine was reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "net/web_socket_for_vexa.h"
#include "net/web_socket_manager.h"
#include "ws_test_support.h"

using engine::Console;
using namespace ws_test;

namespace {

// Messages 0, 1, 2 ... of command kInt.
std::vector<Bytes> Numbered(int count) {
  std::vector<Bytes> out;
  for (int i = 0; i < count; ++i) out.push_back(Encode(kInt, {int32_t(i)}));
  return out;
}

using WebSocketClientTest = WebSocketChannelTest;

TEST_F(WebSocketClientTest, SilentPeerEndsInErrorThenClose) {
  engine::Settings::Set("websocket_idle_timeout", "0.3");
  WebSocketForVexa w;
  std::vector<std::string> events;
  w.OnSocketConected.Add([&](WebSocketConnection*) { events.push_back("open"); });
  w.OnSocketError.Add([&](WebSocketConnection*, const std::exception* e) {
    events.push_back(std::string("error ") + (e ? e->what() : "none"));
  });
  w.OnSocketClosed.Add([&](WebSocketConnection*, std::uint16_t code) { events.push_back("closed " + std::to_string(code)); });
  Console::Capture cap;
  w.ConnectSocket(peer_->Url("/silent"));
  ASSERT_TRUE(StepUntil([&] { return w.IsConnect(); }));
  w.SendData(kInt, Encode(kInt, {int32_t(1)}));  // goes out; nothing comes back
  ASSERT_TRUE(StepUntil([&] { return events.size() >= 3; })) << ::testing::PrintToString(events);
  EXPECT_EQ(events, (std::vector<std::string>{"open", "error the peer stopped answering: nothing received for 0.3 s",
                                              "closed 1006"}));
  EXPECT_FALSE(w.IsConnect());
  EXPECT_EQ(Matching(cap.texts(), "websocket "),
            (std::vector<std::string>{"websocket connect: " + peer_->Url("/silent"), "websocket opened",
                                      "websocket error: the peer stopped answering: nothing received for 0.3 s",
                                      "websocket close: 1006 "}));
}

TEST_F(WebSocketClientTest, SilentPeerDisconnectsTheChannelOnce) {
  engine::Settings::Set("websocket_idle_timeout", "0.3");
  WebSocketManager m;
  Counts c(m);
  Console::Capture cap;
  ConnectAndOpen(m, c, "/silent");
  ASSERT_TRUE(StepUntil([&] { return c.disconnected == 1; }));
  StepFor(std::chrono::milliseconds(200));  // the closed event after the error reaches nobody
  EXPECT_EQ(c.disconnected, 1);
  EXPECT_EQ(Matching(cap.texts(), "--  "), std::vector<std::string>{"--  OnSockeError  --"});
  EXPECT_FALSE(m.SendData(kInt, {int32_t(1)}));  // the failed wrapper is gone
}

TEST_F(WebSocketClientTest, IdlePeerThatAnswersPingsStaysOpen) {
  // Several idle time-outs pass without a message either way; the peer answers the pings.
  engine::Settings::Set("websocket_idle_timeout", "0.2");
  WebSocketManager m;
  Counts c(m);
  int echoed = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++echoed; });
  ConnectAndOpen(m, c, "/echo");
  StepFor(std::chrono::milliseconds(1200));
  EXPECT_EQ(c.disconnected, 0);
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));
  ASSERT_TRUE(StepUntil([&] { return echoed == 1; }));
}

TEST_F(WebSocketClientTest, IdleTimeoutSettingThatIsNoDurationFallsBack) {
  for (const char* bad : {"soon", "0", "-1", "1e9", "nan", "30s"}) {
    SCOPED_TRACE(bad);
    engine::Settings::Set("websocket_idle_timeout", bad);
    Console::Capture cap;
    WebSocketConnection ws("ws://127.0.0.1:1/");
    EXPECT_EQ(cap.texts(engine::LogType::Warning),
              std::vector<std::string>{std::string("websocket_idle_timeout is not a number of seconds above 0 and at "
                                                   "most 86400: ") +
                                       bad + "; using 30"});
  }
  for (const char* good : {"", "30", "0.5", "86400"}) {
    SCOPED_TRACE(good);
    engine::Settings::Set("websocket_idle_timeout", good);
    Console::Capture cap;
    WebSocketConnection ws("ws://127.0.0.1:1/");
    EXPECT_TRUE(cap.texts(engine::LogType::Warning).empty());
  }
}

TEST_F(WebSocketClientTest, CloseInsideAMessageEventDropsTheRestOfTheBatch) {
  constexpr int kCount = 60;
  WebSocketManager m;
  Counts c(m);
  std::vector<int> got;
  m.RegisterHandler(kInt, [&](const SocketValueList* v) {
    got.push_back((*v)[0].AsInt());
    m.Close();
  });
  const std::size_t before = WebSocketDispatch::Get().Pending();
  m.ConnectSocket(peer_->Url(PushPath(Numbered(kCount))));
  // Everything is there before the engine raises any of it: the opened event and every message.
  ASSERT_TRUE(WaitQueued(before + 1 + kCount));
  engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(c.connected, 1);
  EXPECT_EQ(got, std::vector<int>{0});
  ASSERT_TRUE(StepUntil([&] { return c.disconnected == 1; }));
  EXPECT_EQ(got, std::vector<int>{0});
}

TEST_F(WebSocketClientTest, EventsWaitingAtAnEngineResetAreStillRaised) {
  // Once and twice in a row: the engine drops its frame services and its queued posts each time.
  for (int resets : {1, 2}) {
    SCOPED_TRACE(resets);
    constexpr int kCount = 5;
    WebSocketManager m;
    Counts c(m);
    std::vector<int> got;
    m.RegisterHandler(kInt, [&](const SocketValueList* v) { got.push_back((*v)[0].AsInt()); });
    const std::size_t before = WebSocketDispatch::Get().Pending();
    m.ConnectSocket(peer_->Url(PushPath(Numbered(kCount))));
    ASSERT_TRUE(WaitQueued(before + 1 + kCount));
    for (int i = 0; i < resets; ++i) engine::Engine::ResetForTests();
    UseTestForms();  // the reset forgets the command forms with the rest
    // No call on the connection from here: the waiting events must come by themselves.
    ASSERT_TRUE(StepUntil([&] { return got.size() == kCount; })) << got.size();
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(c.connected, 1);
  }
}

}  // namespace
