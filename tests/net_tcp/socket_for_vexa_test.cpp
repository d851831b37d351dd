// The TCP client against a real peer on loopback: connect, reassembly of the received stream,
// framing errors, the send pool and its stall rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "net/socket_for_vexa.h"
#include "tcp_peer.h"

using namespace tcp_test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// What the client raised, in order, from whichever thread raised it.
class Recorder {
 public:
  explicit Recorder(SocketForVexa& c) : c_(c) {
    tokens_[0] = c.OnConnected.Add([this] { Add("connected"); });
    tokens_[1] = c.OnDisconnected.Add([this] { Add("disconnected"); });
    tokens_[2] = c.OnSockeError.Add([this](const std::string& name) { Add("error:" + name); });
    tokens_[3] = c.OnReceive.Add([this] {
      std::lock_guard lock(mu_);
      ++receives_;
    });
  }
  // Detaches before going away, also when the client outlives it.
  ~Recorder() {
    c_.OnConnected.Remove(tokens_[0]);
    c_.OnDisconnected.Remove(tokens_[1]);
    c_.OnSockeError.Remove(tokens_[2]);
    c_.OnReceive.Remove(tokens_[3]);
  }
  void Add(const std::string& e) {
    std::lock_guard lock(mu_);
    events_.push_back(e);
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mu_);
    return events_;
  }
  bool Has(const std::string& e) const {
    auto v = events();
    return std::find(v.begin(), v.end(), e) != v.end();
  }
  int receives() const {
    std::lock_guard lock(mu_);
    return receives_;
  }

 private:
  SocketForVexa& c_;
  std::uint64_t tokens_[4] = {};
  mutable std::mutex mu_;
  std::vector<std::string> events_;
  int receives_ = 0;
};

Bytes Body(size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

std::vector<Bytes> Drain(SocketForVexa& c) {
  std::vector<Bytes> out;
  Bytes p;
  while (c.PackageQuene.TryDequeue(p)) out.push_back(p);
  return out;
}

// Takes packets until `count` have come (or the time is up).
std::vector<Bytes> Collect(SocketForVexa& c, size_t count) {
  std::vector<Bytes> out;
  WaitUntil([&] {
    Bytes p;
    while (c.PackageQuene.TryDequeue(p)) out.push_back(p);
    return out.size() >= count;
  });
  return out;
}

// A peer, a client connected to it and what the client raised. The peer may be given a small
// receive buffer, so that large sends stay in flight.
struct Link {
  explicit Link(int peerRecvBuffer = 0) : peer(peerRecvBuffer), rec(client) {
    client.ConnectSocket("127.0.0.1", peer.port());
    if (!peer.Accept() || !WaitUntil([&] { return rec.Has("connected"); }) || !client.IsConnected)
      throw std::runtime_error("the client did not connect");
  }
  TcpPeer peer;
  SocketForVexa client;
  Recorder rec;
};

// The next packet, or nothing when none came in time.
Bytes CollectOne(SocketForVexa& c) {
  auto got = Collect(c, 1);
  return got.size() == 1 ? got[0] : Bytes{};
}

// The network thread is stopped at exit with whatever was posted to it left undone: the last test's
// client would still hold its state then and show as a leak.
class SettleAtTheEnd : public ::testing::Environment {
 public:
  void TearDown() override { EXPECT_TRUE(SettleNetworkThread()); }
};
const auto* const settleAtTheEnd = ::testing::AddGlobalTestEnvironment(new SettleAtTheEnd);

class SocketForVexaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Settings::Reset();
  }
  void TearDown() override {
    engine::Settings::Reset();
    engine::Engine::ResetForTests();
  }

  // Connects `client` to `peer` and waits until both sides see the connection.
  void Connect(SocketForVexa& client, TcpPeer& peer, Recorder& rec) {
    client.ConnectSocket("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitUntil([&] { return rec.Has("connected"); }));
    ASSERT_TRUE(client.IsConnected);
  }
};

TEST_F(SocketForVexaTest, PacketSplitAtEveryBytePositionIsReassembled) {
  Link link;
  auto& [peer, client, rec] = link;
  const Bytes packet = Packet(513, Body(21, 3));  // 29 bytes: header and body both get split
  for (size_t cut = 1; cut < packet.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    std::uint64_t reads = client.ReadCount();
    peer.Write(Bytes(packet.begin(), packet.begin() + cut));
    // The first part is read on its own before the rest is written.
    ASSERT_TRUE(WaitUntil([&] { return client.ReadCount() > reads; }));
    EXPECT_TRUE(client.PackageQuene.IsEmpty());
    peer.Write(Bytes(packet.begin() + cut, packet.end()));
    EXPECT_EQ(CollectOne(client), packet);
  }
  const int expected = static_cast<int>(packet.size() - 1);
  EXPECT_TRUE(WaitUntil([&] { return rec.receives() >= expected; }));  // raised after the hand-over
  EXPECT_EQ(rec.receives(), expected);
}

TEST_F(SocketForVexaTest, PacketSplitOverManyReadsOneByteAtATime) {
  Link link;
  auto& [peer, client, rec] = link;
  const Bytes packet = Packet(7, Body(40, 9));
  for (std::uint8_t b : packet) {
    std::uint64_t reads = client.ReadCount();
    peer.Write({b});
    ASSERT_TRUE(WaitUntil([&] { return client.ReadCount() > reads; }));
  }
  EXPECT_EQ(CollectOne(client), packet);
}

TEST_F(SocketForVexaTest, ThousandPacketsInOneWriteAllArriveInOrder) {
  Link link;
  auto& [peer, client, rec] = link;
  engine::Console::Capture cap;
  // Small packets of varying size: each read of the 2046-byte buffer holds far more than 100.
  std::vector<Bytes> sent;
  Bytes stream;
  for (int i = 0; i < 1000; ++i) {
    sent.push_back(Packet(i, Body(static_cast<size_t>(1 + i % 5), static_cast<std::uint8_t>(i))));
    Append(stream, sent.back());
  }
  peer.Write(stream);
  auto got = Collect(client, sent.size());
  ASSERT_EQ(got.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(got[i], sent[i]) << "packet " << i;
  // OnReceive follows the hand-over of each read's packets, so the last raises may still be running.
  EXPECT_TRUE(WaitUntil([&] { return rec.receives() >= 1000; }));
  EXPECT_EQ(rec.receives(), 1000);
  EXPECT_TRUE(cap.texts(engine::LogType::Error).empty());
}

TEST_F(SocketForVexaTest, EmptyPacketIsConsumedAndTheNextStillFound) {
  Link link;
  auto& [peer, client, rec] = link;
  Bytes a = Packet(1, Body(4, 1)), empty = Packet(2, {}), b = Packet(3, Body(3, 2));
  ASSERT_EQ(empty.size(), 8u);
  Bytes stream = a;
  Append(stream, empty);
  Append(stream, b);
  Append(stream, empty);  // last in the read: nothing left behind
  peer.Write(stream);
  auto got = Collect(client, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(got[1], b);
  // The stream stays in step after a trailing empty packet.
  Bytes c = Packet(4, Body(2, 5));
  peer.Write(c);
  EXPECT_EQ(CollectOne(client), c);
  EXPECT_FALSE(rec.Has("error:" + std::string(SocketForVexa::FramingErrorName)));
}

TEST_F(SocketForVexaTest, PeerCloseReportsSuccessAndKeepsQueuedPackets) {
  Link link;
  auto& [peer, client, rec] = link;
  Bytes a = Packet(11, Body(6, 4));
  peer.Write(a);
  peer.CloseConnection();
  ASSERT_TRUE(WaitUntil([&] { return rec.Has("error:Success"); }));
  EXPECT_TRUE(client.IsConnected);  // receiving has ended, the client has not disconnected
  auto got = Drain(client);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"connected", "error:Success"}));
}

TEST_F(SocketForVexaTest, RefusedConnectReportsConnectionRefused) {
  SocketForVexa client;
  Recorder rec(client);
  client.ConnectSocket("127.0.0.1", TcpPeer::UnusedPort());
  ASSERT_TRUE(WaitUntil([&] { return !rec.events().empty(); }));
  EXPECT_EQ(rec.events(), std::vector<std::string>{"error:ConnectionRefused"});
  EXPECT_FALSE(client.IsConnected);
  // The connect is over: a new one may start.
  TcpPeer peer;
  Connect(client, peer, rec);
}

TEST_F(SocketForVexaTest, BadAddressOrPortFailsAtOnce) {
  SocketForVexa client;
  Recorder rec(client);
  for (const char* bad : {"localhost", "", "1.2.3", "256.1.1.1", "::1", "127.0.0.1 "}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(client.ConnectSocket(bad, 80), std::invalid_argument);
  }
  EXPECT_THROW(client.ConnectSocket("127.0.0.1", -1), std::out_of_range);
  EXPECT_THROW(client.ConnectSocket("127.0.0.1", 65536), std::out_of_range);
  // A refused call leaves the client able to connect.
  TcpPeer peer;
  Connect(client, peer, rec);
}

struct FramingCase {
  const char* name;
  std::int32_t total;
  const char* maxSetting;  // nullptr: the default bound
};

class FramingErrorTest : public SocketForVexaTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(FramingErrorTest, BadTotalLengthEndsReceiving) {
  const FramingCase& fc = GetParam();
  if (fc.maxSetting) engine::Settings::Set("tcp_max_packet", fc.maxSetting);
  Link link;
  auto& [peer, client, rec] = link;
  Bytes good = Packet(5, Body(3, 1));
  Bytes stream = good;
  Append(stream, Header(6, fc.total));
  Append(stream, Body(64, 2));
  peer.Write(stream);
  ASSERT_TRUE(WaitUntil([&] { return rec.Has("error:InvalidPacketLength"); }));
  auto got = Drain(client);
  ASSERT_EQ(got.size(), 1u);  // the packet before the bad header still arrived
  EXPECT_EQ(got[0], good);
  // Receiving has ended: nothing written later is read.
  std::uint64_t reads = client.ReadCount();
  peer.Write(Packet(7, Body(2, 3)));
  peer.CloseConnection();
  EXPECT_FALSE(WaitUntil([&] { return client.ReadCount() > reads || rec.Has("error:Success"); },
                         std::chrono::milliseconds(200)));
  EXPECT_TRUE(client.PackageQuene.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, FramingErrorTest,
                         ::testing::Values(FramingCase{"Zero", 0, nullptr}, FramingCase{"Seven", 7, nullptr},
                                           FramingCase{"Negative", -20, nullptr},
                                           FramingCase{"AboveDefault", 16 * 1024 * 1024 + 1, nullptr},
                                           FramingCase{"AboveSetting", 1025, "1024"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketForVexaTest, PacketAtTheBoundIsDelivered) {
  engine::Settings::Set("tcp_max_packet", "1024");
  Link link;
  auto& [peer, client, rec] = link;
  Bytes big = Packet(9, Body(1024 - 8, 4));
  peer.Write(big);
  EXPECT_EQ(CollectOne(client), big);
}

TEST_F(SocketForVexaTest, TenLargeSendsInFlightArriveWholeAndInOrder) {
  Link link;
  auto& [peer, client, rec] = link;
  // Ten packets far larger than the socket buffers, all handed over before any has gone: each must
  // reach the peer whole, none interleaved with another.
  Bytes expected;
  for (int i = 0; i < SocketForVexa::SendPoolSize; ++i) {
    Bytes p = Packet(i, Bytes(static_cast<size_t>(300000 + i * 1000), static_cast<std::uint8_t>(i + 1)));
    Append(expected, p);
    client.SendData(i, std::move(p));
  }
  EXPECT_EQ(client.GetWaitCount(), 0.0f);
  Bytes got = peer.Read(expected.size());
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  EXPECT_FALSE(rec.Has("disconnected"));
}

TEST_F(SocketForVexaTest, EleventhSendWhileTenOutstandingIsDropped) {
  // A peer that does not read, with a small window: the first large send cannot complete, so the
  // ten operations stay busy.
  Link link(4096);
  auto& [peer, client, rec] = link;
  const Bytes large = Packet(1, Bytes(24 * 1024 * 1024, 0x5A));
  client.SendData(1, large);
  std::vector<Bytes> small;
  for (int i = 2; i <= 10; ++i) {
    small.push_back(Packet(i, Body(5, static_cast<std::uint8_t>(i))));
    client.SendData(i, small.back());
  }
  EXPECT_EQ(client.GetWaitCount(), 0.0f);
  client.SendData(11, Packet(11, Body(5, 11)));  // refused
  EXPECT_EQ(client.GetWaitCount(), 1.0f);
  // The peer reads everything: the pool frees up and the next send resets the count.
  Bytes expected = large;
  for (auto& s : small) Append(expected, s);
  Bytes got = peer.Read(expected.size(), 30000);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  // Completions return the operations to the pool shortly after the bytes have gone.
  Bytes twelfth = Packet(12, Body(5, 12));
  ASSERT_TRUE(WaitUntil([&] {
    client.SendData(12, twelfth);
    return client.GetWaitCount() == 0.0f;
  }));
  Bytes next = peer.Read(twelfth.size());
  EXPECT_EQ(next, twelfth);  // the eleventh never went out
  EXPECT_FALSE(rec.Has("disconnected"));
}

TEST_F(SocketForVexaTest, StallRuleDisconnectsAfterHundredRefusalsOverThirtySeconds) {
  engine::Time::UseManualClock(true);
  Link link(4096);
  auto& [peer, client, rec] = link;
  client.SendData(1, Packet(1, Bytes(24 * 1024 * 1024, 1)));
  for (int i = 2; i <= 10; ++i) client.SendData(i, Packet(i, {}));
  // A hundred refusals spread over a minute: not yet.
  for (int i = 0; i < 100; ++i) {
    client.SendData(0, Packet(0, {}));
    engine::Time::AdvanceManual(0.6);
  }
  EXPECT_EQ(client.GetWaitCount(), 100.0f);
  EXPECT_TRUE(client.IsConnected);
  EXPECT_FALSE(rec.Has("disconnected"));
  // The 101st refusal, more than 30 s after the first, disconnects on this thread.
  client.SendData(0, Packet(0, {}));
  EXPECT_FALSE(client.IsConnected);
  EXPECT_EQ(rec.events().back(), "disconnected");
  EXPECT_TRUE(peer.WaitForClientClose(30000));
  // Disconnected: further sends are dropped without counting.
  client.SendData(0, Packet(0, {}));
  EXPECT_EQ(client.GetWaitCount(), 101.0f);
}

TEST_F(SocketForVexaTest, ManyQuickRefusalsDoNotDisconnect) {
  engine::Time::UseManualClock(true);
  Link link(4096);
  auto& [peer, client, rec] = link;
  client.SendData(1, Packet(1, Bytes(24 * 1024 * 1024, 1)));
  for (int i = 2; i <= 10; ++i) client.SendData(i, Packet(i, {}));
  for (int i = 0; i < 500; ++i) client.SendData(0, Packet(0, {}));
  engine::Time::AdvanceManual(30.0);  // exactly 30 s is not more than 30 s
  client.SendData(0, Packet(0, {}));
  EXPECT_TRUE(client.IsConnected);
  EXPECT_FALSE(rec.Has("disconnected"));
}

TEST_F(SocketForVexaTest, DisConnectClosesAndRaisesOnDisconnected) {
  {
    SocketForVexa never;
    Recorder rec(never);
    never.DisConnect();  // never connected: still raised
    EXPECT_EQ(rec.events(), std::vector<std::string>{"disconnected"});
  }
  Link link;
  auto& [peer, client, rec] = link;
  client.DisConnect();
  EXPECT_FALSE(client.IsConnected);
  EXPECT_TRUE(peer.WaitForClientClose());
  client.SendData(1, Packet(1, {}));  // dropped, not counted
  EXPECT_EQ(client.GetWaitCount(), 0.0f);
  EXPECT_EQ(rec.events()[1], "disconnected");
}

TEST_F(SocketForVexaTest, ConnectWhileConnectedReconnects) {
  Link link;
  auto& [peer, client, rec] = link;
  // Half a packet on the old connection must not leak into the new stream.
  Bytes half = Packet(1, Body(10, 1));
  half.resize(12);
  std::uint64_t reads = client.ReadCount();
  peer.Write(half);
  ASSERT_TRUE(WaitUntil([&] { return client.ReadCount() > reads; }));
  client.ConnectSocket("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());  // closes the old connection on the peer's side
  ASSERT_TRUE(WaitUntil([&] {
    auto e = rec.events();
    return std::count(e.begin(), e.end(), "connected") == 2;
  }));
  Bytes p = Packet(2, Body(3, 2));
  peer.Write(p);
  EXPECT_EQ(CollectOne(client), p);
}

TEST_F(SocketForVexaTest, DestroyingAConnectingClientLeavesNoConnection) {
  TcpPeer peer;
  {
    SocketForVexa client;
    client.ConnectSocket("127.0.0.1", peer.port());
  }
  // Whether or not the connect got through first, the peer ends up with a closed connection.
  if (peer.Accept(2000)) {
    EXPECT_TRUE(peer.WaitForClientClose());
  }
}

}  // namespace
