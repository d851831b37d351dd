// The TCP command channel against a real peer on loopback: connecting, the drain on the main thread
// with decoding and dispatch, sending, the channel's log lines and its disconnect events.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "foundation/log_utils.h"
#include "foundation/protocol_form.h"
#include "net/socket_data_convertor_pkg.h"
#include "net/socket_manager.h"
#include "tcp_peer.h"
#include "tests/net_codec/codec_test_util.h"

using namespace tcp_test;
using engine::Console;
using engine::LogType;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kExample = 513;  // S-U-[I-F]-B
constexpr int kInt = 600;      // I, no handler in most tests
// Left out of the field lists that SetUp fills, so sending it returns false and a received packet
// of this id reaches no handler.
constexpr int kNoForm = 700;
constexpr int kEmptyForm = 800;
constexpr int kText = 900;  // U

using codec_test::ExampleValues;

// Dereferences the result unchecked, so `p` must be an id whose field list SetUp has filled in.
// The drain test builds its kNoForm packet from Header for this reason.
Bytes Encode(int p, const SocketValueList& values) { return *SocketDataConvertorPkg::DataToByte(p, values); }

// rfind with position 0 can match only at the start of the line, which makes this a starts-with
// test. The remaining lines keep their order.
std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : lines)
    if (l.rfind(prefix, 0) != 0) out.push_back(l);
  return out;
}

// Counts the manager's events and notes which thread raised the last disconnect. The counters are
// atomic because the network thread raises events while the test thread polls them.
class ManagerEvents {
 public:
  explicit ManagerEvents(SocketManager& m) : m_(m) {
    a_ = m.OnConnected.Add([this] { ++connected; });
    b_ = m.OnDisConnected.Add([this] {
      ++disconnected;
      disconnectedOnMain = std::this_thread::get_id() == mainThread;
    });
  }
  // The handlers capture `this`, so they must be gone before this object is, as the manager can
  // outlive it.
  ~ManagerEvents() {
    m_.OnConnected.Remove(a_);
    m_.OnDisConnected.Remove(b_);
  }
  std::atomic<int> connected{0}, disconnected{0};
  std::atomic<bool> disconnectedOnMain{false};
  // Taken at construction, so the object has to be made on the thread that counts as main. It is
  // set before the constructor body adds the handlers that compare against it.
  std::thread::id mainThread = std::this_thread::get_id();

 private:
  SocketManager& m_;
  std::uint64_t a_, b_;
};

// A peer and a manager connected to it, with the manager's events counted.
struct ManagerLink {
  explicit ManagerLink(int peerRecvBuffer = 0) : peer(peerRecvBuffer), ev(m) {
    m.ConnectSocket("127.0.0.1", peer.port());
    // Throws because gtest's ASSERT macros cannot be used in a constructor; the exception fails
    // the test before it runs on a dead link.
    if (!peer.Accept() || !WaitUntil([&] { return ev.connected == 1; }))
      throw std::runtime_error("the manager did not connect");
  }
  // The order matters: `ev` needs a constructed `m`, and destruction in reverse detaches the
  // handlers first, then ends the manager, then the peer. The tests' structured bindings follow
  // this order too.
  TcpPeer peer;
  SocketManager m;
  ManagerEvents ev;
};

class SocketManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    // The tests compare information lines word for word, so the level must let all of them
    // through.
    LogUtils::SetLogLevel(mLogLevel::ALL);
    ProtocolForm::ResetForTests();
    ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{
        {kExample, "S-U-[I-F]-B"}, {kInt, "I"}, {kEmptyForm, ""}, {kText, "U"}});
  }
  void TearDown() override {
    ProtocolForm::ResetForTests();
    engine::Engine::ResetForTests();
  }

  // Fits only the first connection that `ev` sees, since it waits for a count of exactly 1. A
  // failed ASSERT leaves just this helper, and the calling test runs on.
  void Connect(SocketManager& m, TcpPeer& peer, ManagerEvents& ev) {
    m.ConnectSocket("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitUntil([&] { return ev.connected == 1; }));
  }

  // Waits until `count` packets are queued, then drains once.
  void DrainWhen(SocketManager& m, size_t count) {
    // Draining earlier could find only part of the stream, while the tests check the calls and log
    // lines of a single TestReceive.
    ASSERT_TRUE(WaitUntil([&] { return m.PacketsWaiting() >= count; }));
    m.TestReceive();
  }
};

TEST_F(SocketManagerTest, ConnectLogsAndRaisesOnConnected) {
  TcpPeer peer;
  SocketManager m;
  ManagerEvents ev(m);
  Console::Capture cap;
  Connect(m, peer, ev);
  auto lines = cap.texts();
  // Reading the lines without another wait relies on both OnConnected lines being logged before
  // the event is raised, because Connect returns as soon as the event is counted.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Trying to connect to :127.0.0.1:" + std::to_string(peer.port()));
  EXPECT_EQ(lines[1], "OnConnected");
  const std::string prefix = "thread id: -OnConnected---------------";
  ASSERT_EQ(lines[2].rfind(prefix, 0), 0u);
  std::string id = lines[2].substr(prefix.size());
  EXPECT_FALSE(id.empty());
  // The thread id differs from run to run, so only its form is checked: one or more decimal digits
  // after the fixed prefix.
  EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) << id;
  EXPECT_EQ(ev.disconnected, 0);
}

TEST_F(SocketManagerTest, DrainDecodesAndDispatchesInOrder) {
  ManagerLink link;
  auto& [peer, m, ev] = link;
  std::vector<std::string> calls;
  m.RegisterHandler(kExample, [&](const SocketValueList* v) {
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, ExampleValues());
    calls.push_back("first");
  });
  m.RegisterHandler(kExample, [&](const SocketValueList*) { calls.push_back("second"); });
  Console::Capture cap;
  Bytes stream = Encode(kExample, ExampleValues());
  Append(stream, Encode(kInt, {int32_t(5)}));  // a field list, no handler: decoded, logged, dropped
  // The total length includes the 8-byte header: 12 = 8 + the 4 bytes appended next.
  Append(stream, Header(kNoForm, 12));        // no field list: only the codec's line
  Append(stream, {1, 2, 3, 4});
  Append(stream, Encode(kEmptyForm, {}));  // 8 bytes: consumed by the client, never queued
  Append(stream, Packet(kEmptyForm, {9}));  // an empty field list with a byte after it: dropped
  peer.Write(stream);
  // Five packets are written but four are queued, as the 8-byte one never gets that far. Waiting
  // for five would time out.
  DrainWhen(m, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // The codec's line comes first for each packet. "Recieve" follows for 513 and 600, which decode
  // to values, even though 600 has no handler; 700 and 800 stop at the codec's line.
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{
                             "---------------------p: 513", "Recieve: 513", "---------------------p: 600",
                             "Recieve: 600", "---------------------p: 700", "---------------------p: 800"}));
  EXPECT_EQ(m.PacketsWaiting(), 0u);
}

TEST_F(SocketManagerTest, BacklogOverTenIsReportedAndStillDrained) {
  ManagerLink link;
  auto& [peer, m, ev] = link;
  std::vector<int> got;
  m.RegisterHandler(kInt, [&](const SocketValueList* v) { got.push_back((*v)[0].AsInt()); });
  // 10 lies on the limit and must stay quiet; 12 is over it and is reported with the number
  // queued. Both rounds must deliver every packet in order.
  for (int n : {10, 12}) {
    SCOPED_TRACE(n);
    got.clear();
    Bytes stream;
    for (int i = 0; i < n; ++i) Append(stream, Encode(kInt, {int32_t(i)}));
    Console::Capture cap;
    peer.Write(stream);
    DrainWhen(m, static_cast<size_t>(n));
    std::vector<std::string> errors = cap.texts(LogType::Error);
    if (n > 10) {
      EXPECT_EQ(errors, std::vector<std::string>{"TestReceive error: 12"});
    } else {
      EXPECT_TRUE(errors.empty());
    }
    ASSERT_EQ(got.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(got[i], i);
  }
}

TEST_F(SocketManagerTest, SendEncodesAndLogs) {
  {
    SocketManager unconnected;
    EXPECT_FALSE(unconnected.SendData(kExample, ExampleValues()));  // no client yet
  }
  ManagerLink link;
  auto& [peer, m, ev] = link;
  Console::Capture cap;
  EXPECT_TRUE(m.SendData(kExample, ExampleValues()));
  EXPECT_FALSE(m.SendData(kNoForm, {}));
  EXPECT_THROW(m.SendData(kInt, {int16_t(1)}), SocketCodecError);  // a short where I stands
  EXPECT_TRUE(m.SendData(kInt, {int32_t(-1)}));
  // The error line belongs to the kNoForm send before it. The send that throws has already logged
  // its "SendData: 600", so that line appears twice for one successful send.
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"SendData: 513", "SendData: 700", "socket cs arg error..",
                                                   "SendData: 600", "SendData: 600"}));
  Bytes expected = Encode(kExample, ExampleValues());
  ASSERT_EQ(expected.size(), 37u);
  // The packet for -1, little-endian: 600 is 0x0258, hence 58 02 00 00; then the total length 12 =
  // 8 + 4; then four FF bytes. Reading it right behind the first packet shows that the two failed
  // sends wrote nothing between them.
  Append(expected, Bytes{0x58, 0x02, 0, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(peer.Read(expected.size()), expected);
}

TEST_F(SocketManagerTest, PeerCloseIsADisconnectButQueuedPacketsStillDrain) {
  ManagerLink link;
  auto& [peer, m, ev] = link;
  int handled = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++handled; });
  Console::Capture cap;
  peer.Write(Encode(kInt, {int32_t(1)}));
  peer.CloseConnection();
  // The packet needs no wait of its own: it precedes the end of the stream, so it is queued by the
  // time the close is reported.
  ASSERT_TRUE(WaitUntil([&] { return ev.disconnected == 1; }));
  EXPECT_FALSE(ev.disconnectedOnMain);  // raised on the network thread
  m.TestReceive();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(Without(cap.texts(), "---"), (std::vector<std::string>{"OnSockeError:Success", "Recieve: 600"}));
  // The client is still current: sends are attempted.
  EXPECT_TRUE(m.SendData(kInt, {int32_t(2)}));
}

TEST_F(SocketManagerTest, RefusedConnectIsADisconnect) {
  SocketManager m;
  ManagerEvents ev(m);
  Console::Capture cap;
  m.ConnectSocket("127.0.0.1", TcpPeer::UnusedPort());
  ASSERT_TRUE(WaitUntil([&] { return ev.disconnected == 1; }));
  auto lines = cap.texts();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "OnSockeError:ConnectionRefused");
  EXPECT_EQ(ev.connected, 0);
  EXPECT_FALSE(m.SendData(kInt, {int32_t(1)}));
}

TEST_F(SocketManagerTest, BadAddressThrowsAndLeavesAnUnconnectedClient) {
  SocketManager m;
  ManagerEvents ev(m);
  EXPECT_THROW(m.ConnectSocket("example.com", 80), std::invalid_argument);
  // The throw came before any connection began, so sending, draining and disconnecting must all be
  // harmless here, and no event is raised.
  EXPECT_FALSE(m.SendData(kInt, {int32_t(1)}));
  m.TestReceive();
  m.DisConnect();
  EXPECT_EQ(ev.disconnected, 0);
}

TEST_F(SocketManagerTest, DisConnectIsSilentAndStopsSendAndDrain) {
  ManagerLink link;
  auto& [peer, m, ev] = link;
  int handled = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++handled; });
  peer.Write(Encode(kInt, {int32_t(1)}));
  // With a packet known to be queued, a handler count of 0 proves that the drain was stopped, not
  // that nothing had arrived.
  ASSERT_TRUE(WaitUntil([&] { return m.PacketsWaiting() == 1; }));
  Console::Capture cap;
  m.DisConnect();
  EXPECT_TRUE(peer.WaitForClientClose());
  EXPECT_FALSE(m.SendData(kInt, {int32_t(1)}));
  m.TestReceive();
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(ev.disconnected, 0);
  // Even the refused SendData leaves no "SendData" line once the client is gone.
  EXPECT_TRUE(cap.texts().empty());
  m.DisConnect();  // no client: nothing
}

TEST_F(SocketManagerTest, SecondConnectDropsTheFirstClientSilently) {
  TcpPeer first, second;
  SocketManager m;
  ManagerEvents ev(m);
  Connect(m, first, ev);
  m.ConnectSocket("127.0.0.1", second.port());
  ASSERT_TRUE(second.Accept());
  // `ev` counts across both connections, so the second one shows as 2.
  ASSERT_TRUE(WaitUntil([&] { return ev.connected == 2; }));
  EXPECT_TRUE(first.WaitForClientClose());
  // The first client's aborted receive and its disconnect reach nobody.
  first.CloseConnection();
  // A negative check: the wait has to run its full 100 ms and return false to pass.
  EXPECT_FALSE(WaitUntil([&] { return ev.disconnected > 0; }, std::chrono::milliseconds(100)));
  // The new connection carries the traffic.
  int handled = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++handled; });
  second.Write(Encode(kInt, {int32_t(3)}));
  DrainWhen(m, 1);
  EXPECT_EQ(handled, 1);
}

TEST_F(SocketManagerTest, HandlerThatDisconnectsEndsTheDrain) {
  ManagerLink link;
  auto& [peer, m, ev] = link;
  int handled = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) {
    ++handled;
    // Runs inside TestReceive, on the first of three queued packets. The drain must notice that
    // its client is gone and leave the other two undelivered.
    m.DisConnect();
  });
  Bytes stream;
  for (int i = 0; i < 3; ++i) Append(stream, Encode(kInt, {int32_t(i)}));
  peer.Write(stream);
  DrainWhen(m, 3);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(ev.disconnected, 0);
}

TEST_F(SocketManagerTest, HandlerRegisteredDuringDispatchRunsFromTheNextPacket) {
  ManagerLink link;
  auto& [peer, m, ev] = link;
  std::vector<std::string> calls;
  m.RegisterHandler(kInt, [&](const SocketValueList*) {
    calls.push_back("outer");
    // The size is 1 only during the first packet, so "inner" is registered once. If it took effect
    // at once, the calls would be outer, inner, outer, inner.
    if (calls.size() == 1) m.RegisterHandler(kInt, [&](const SocketValueList*) { calls.push_back("inner"); });
  });
  Bytes stream = Encode(kInt, {int32_t(1)});
  Append(stream, Encode(kInt, {int32_t(2)}));
  peer.Write(stream);
  DrainWhen(m, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "outer", "inner"}));
}

TEST_F(SocketManagerTest, FailuresEndTheDrainAndLeaveTheRestQueued) {
  ManagerLink link;
  auto& [peer, m, ev] = link;
  std::vector<int> got;
  m.RegisterHandler(kInt, [&](const SocketValueList* v) {
    int n = (*v)[0].AsInt();
    if (n == 3) throw std::runtime_error("handler failed");
    got.push_back(n);
  });
  Bytes stream = Encode(kInt, {int32_t(1)});
  // The framing is valid, so the client queues the packet; the fault shows only when the drain
  // decodes it.
  Append(stream, Packet(kInt, {1, 2}));  // two bytes where an int stands
  Append(stream, Encode(kInt, {int32_t(2)}));
  Append(stream, Encode(kInt, {int32_t(3)}));
  Append(stream, Encode(kInt, {int32_t(4)}));
  peer.Write(stream);
  ASSERT_TRUE(WaitUntil([&] { return m.PacketsWaiting() == 5; }));
  EXPECT_THROW(m.TestReceive(), SocketCodecError);
  EXPECT_EQ(got, std::vector<int>{1});
  // A packet that fails is already off the queue, so each drain resumes behind it: the first stops
  // at the short packet after 1, the second handles 2 and stops at 3, the third handles 4.
  EXPECT_THROW(m.TestReceive(), std::runtime_error);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  m.TestReceive();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 4}));
  // Bytes left over from the failed decoding would otherwise run into the next packet's.
  EXPECT_TRUE(SocketDataConvertorPkg::StreamsEmpty());
}

TEST_F(SocketManagerTest, StallRuleDisconnectRaisesOnDisConnectedOnTheMainThread) {
  engine::Time::UseManualClock(true);
  ManagerLink link(4096);
  auto& [peer, m, ev] = link;
  ASSERT_TRUE(m.SendData(kText, {std::string(24 * 1024 * 1024, 'x')}));  // stays in flight
  // With the large text these nine make ten sends outstanding, which fills the pool.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(m.SendData(kInt, {int32_t(i)}));
  Console::Capture cap;
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(m.SendData(kInt, {int32_t(i)}));  // handed over, dropped by the full pool
    // 100 refusals at 0.5 s each cover 50 s, past the 30 s limit, but the rule needs more than
    // 100. The next send is the 101st and disconnects.
    engine::Time::AdvanceManual(0.5);
  }
  EXPECT_EQ(ev.disconnected, 0);
  EXPECT_TRUE(m.SendData(kInt, {int32_t(0)}));
  EXPECT_EQ(ev.disconnected, 1);
  // The stall is detected inside SendData, so the event is raised on the calling thread, unlike a
  // close by the peer.
  EXPECT_TRUE(ev.disconnectedOnMain);
  EXPECT_EQ(cap.texts().back(), "OnDisconnected");
  EXPECT_FALSE(m.SendData(kInt, {int32_t(0)}));
}

TEST_F(SocketManagerTest, InsIsTheOneInstance) {
  // An instance left by an earlier test in the same process would make the constructor of `early`
  // throw.
  SocketManager::ResetForTests();
  SocketManager early;  // allowed: Ins has not made the instance yet
  SocketManager& a = SocketManager::Ins();
  EXPECT_EQ(&a, &SocketManager::Ins());
  // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
  try {
    SocketManager late;
    FAIL() << "a second manager was made";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "SocketManager Ins...");
  }
  SocketManager::ResetForTests();
}

}  // namespace
