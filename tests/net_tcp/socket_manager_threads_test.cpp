// The TCP channel used from more than one thread, as scripts use it: handlers of OnConnected and
// OnDisConnected (raised on the network thread) that connect again or disconnect while the main
// thread keeps sending and draining, sends from two threads at once, and handlers that throw.
// Run under ThreadSanitizer and AddressSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <string>
#include <thread>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "foundation/log_utils.h"
#include "foundation/protocol_form.h"
#include "net/socket_data_convertor_pkg.h"
#include "net/socket_manager.h"
#include "tcp_peer.h"

using namespace tcp_test;
using engine::Console;
using engine::LogType;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kInt = 600;   // I
constexpr int kText = 900;  // U

Bytes Encode(int p, const SocketValueList& values) { return *SocketDataConvertorPkg::DataToByte(p, values); }

// A server on loopback that takes connection after connection on its own thread and does `serve`
// with each, until it is destroyed.
class AcceptLoop {
 public:
  explicit AcceptLoop(std::function<void(TcpPeer&)> serve)
      : serve_(std::move(serve)), thread_([this] {
          while (!stop_) {
            if (!peer_.Accept(20)) continue;
            ++accepted_;
            try {
              serve_(peer_);
            } catch (const std::exception&) {
              // The client went away first.
            }
          }
          peer_.CloseConnection();
        }) {}
  ~AcceptLoop() {
    stop_ = true;
    thread_.join();
  }
  int port() const { return peer_.port(); }
  int accepted() const { return accepted_; }

 private:
  TcpPeer peer_;
  std::function<void(TcpPeer&)> serve_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

class SocketManagerThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    LogUtils::SetLogLevel(mLogLevel::WARN);  // thousands of sends: keep the information lines out
    ProtocolForm::ResetForTests();
    ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{kInt, "I"}, {kText, "U"}});
    quiet_ = Console::SetSink([](LogType, const std::string&) {});
  }
  void TearDown() override {
    Console::SetSink(quiet_);
    LogUtils::SetLogLevel(mLogLevel::ALL);
    ProtocolForm::ResetForTests();
    engine::Engine::ResetForTests();
  }

  // What a script's frame does with the channel: drain, then a heartbeat.
  static void Frame(SocketManager& m, int i) {
    m.TestReceive();
    m.SendData(kInt, {int32_t(i)});
    (void)m.PacketsWaiting();
  }

  Console::Sink quiet_;
};

TEST_F(SocketManagerThreadsTest, ReconnectFromOnDisConnectedWhileTheMainThreadSendsAndDrains) {
  // Each connection gets one packet and is closed by the server: the client reports the close as a
  // socket error, and the handler connects again from the network thread.
  const Bytes hello = Encode(kInt, {int32_t(7)});
  AcceptLoop server([&](TcpPeer& peer) {
    peer.Write(hello);
    peer.CloseConnection();
  });
  constexpr int kReconnects = 150;
  SocketManager m;
  std::atomic<int> disconnects{0}, handled{0};
  m.RegisterHandler(kInt, [&](const SocketValueList* v) {
    EXPECT_EQ((*v)[0].AsInt(), 7);
    ++handled;
  });
  m.OnDisConnected.Add([&] {
    if (++disconnects <= kReconnects) m.ConnectSocket("127.0.0.1", server.port());
  });
  m.ConnectSocket("127.0.0.1", server.port());
  int frame = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        Frame(m, frame++);
        return disconnects > kReconnects;
      },
      std::chrono::seconds(60)));
  m.DisConnect();
  EXPECT_GE(server.accepted(), kReconnects);
  EXPECT_GT(handled, 0);  // the drain kept working across the swaps
}

TEST_F(SocketManagerThreadsTest, DisConnectFromOnConnectedWhileTheMainThreadSendsAndDrains) {
  const Bytes hello = Encode(kInt, {int32_t(7)});
  AcceptLoop server([&](TcpPeer& peer) {
    peer.Write(hello);
    peer.WaitForClientClose(2000);
  });
  constexpr int kConnects = 150;
  SocketManager m;
  std::atomic<int> connected{0};
  m.RegisterHandler(kInt, [](const SocketValueList*) {});
  m.OnConnected.Add([&] {
    m.DisConnect();
    ++connected;  // after: the main thread's next connect must not meet this DisConnect
  });
  int frame = 0;
  for (int i = 1; i <= kConnects; ++i) {
    m.ConnectSocket("127.0.0.1", server.port());
    ASSERT_TRUE(WaitUntil([&] {
      Frame(m, frame++);
      return connected >= i;
    })) << "connect " << i;
  }
  // Every client was disconnected by the handler: nothing is left to send on.
  EXPECT_FALSE(m.SendData(kInt, {int32_t(0)}));
}

// The packets one sender wrote, as the peer sees them.
struct SenderTrace {
  int packets = 0;
  int lastSeq = -1;
};

// Reads the channel's stream on the peer's side and checks every packet on its own terms: the
// main thread's heartbeats (an int, its sequence number) and the other thread's texts
// ("<seq>:" and a filler whose length and letters follow from seq).
class StreamChecker {
 public:
  std::string Filler(int seq) const { return std::string(static_cast<size_t>(seq % 97), static_cast<char>('a' + seq % 26)); }

  // Consumes whole packets from the front of `buf`; false at the first packet that is not intact.
  bool Take(Bytes& buf, std::string& why) {
    size_t off = 0;
    while (buf.size() - off >= 8) {
      std::int32_t id = Int(buf, off), total = Int(buf, off + 4);
      if (id != kInt && id != kText) return Fail(why, "command id " + std::to_string(id));
      if (total < 12 || total > 12 + 200) return Fail(why, "total length " + std::to_string(total));
      if (buf.size() - off < static_cast<size_t>(total)) break;
      std::int32_t value = Int(buf, off + 8);
      if (id == kInt) {
        if (total != 12 || value <= heartbeats.lastSeq) return Fail(why, "heartbeat " + std::to_string(value));
        heartbeats.lastSeq = value;
        ++heartbeats.packets;
      } else {
        if (value != total - 12) return Fail(why, "text length " + std::to_string(value));
        std::string text(buf.begin() + static_cast<long>(off) + 12, buf.begin() + static_cast<long>(off) + total);
        int seq = -1;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seq);
        std::string_view rest(end, static_cast<size_t>(text.data() + text.size() - end));
        if (ec != std::errc() || seq <= texts.lastSeq || rest != ":" + Filler(seq))
          return Fail(why, "text '" + text + "'");
        texts.lastSeq = seq;
        ++texts.packets;
      }
      off += static_cast<size_t>(total);
    }
    buf.erase(buf.begin(), buf.begin() + static_cast<long>(off));
    return true;
  }

  SenderTrace heartbeats, texts;

 private:
  static std::int32_t Int(const Bytes& b, size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b[at + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
  }
  static bool Fail(std::string& why, std::string what) {
    why = std::move(what);
    return false;
  }
};

TEST_F(SocketManagerThreadsTest, SendsFromTwoThreadsArriveIntact) {
  TcpPeer peer;
  SocketManager m;
  constexpr int kSends = 3000;
  std::atomic<bool> go{false};
  // The login goes out from the connect handler on the network thread, then a second thread keeps
  // sending texts beside the main thread's heartbeats.
  m.OnConnected.Add([&] {
    m.SendData(kText, {"0:"});
    go = true;
  });
  m.ConnectSocket("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitUntil([&] { return go.load(); }));

  StreamChecker check;
  std::thread texts([&] {
    for (int seq = 1; seq < kSends; ++seq) {
      m.SendData(kText, {std::to_string(seq) + ":" + check.Filler(seq)});
      std::this_thread::yield();
    }
  });
  for (int seq = 0; seq < kSends; ++seq) {
    m.SendData(kInt, {int32_t(seq)});
    std::this_thread::yield();
  }
  texts.join();
  // Then both kinds again, one more each time, until the peer has seen one of each past the bulk (a
  // send may be dropped while the pool is full).
  Bytes buf;
  std::string why;
  bool intact = true;
  int tail = kSends;
  ASSERT_TRUE(WaitUntil([&] {
    m.SendData(kInt, {int32_t(tail)});
    m.SendData(kText, {std::to_string(tail) + ":" + check.Filler(tail)});
    ++tail;
    Bytes more = peer.ReadSome(50);
    buf.insert(buf.end(), more.begin(), more.end());
    if (!check.Take(buf, why)) {
      intact = false;
      return true;
    }
    return check.heartbeats.lastSeq >= kSends && check.texts.lastSeq >= kSends;
  }, std::chrono::seconds(60)));
  EXPECT_TRUE(intact) << why;
  EXPECT_GT(check.heartbeats.packets, 10);
  EXPECT_GT(check.texts.packets, 10);
  m.DisConnect();
}

TEST_F(SocketManagerThreadsTest, AnEncodingOnAnotherThreadLeavesADecodingAlone) {
  // A send from a network-thread handler encodes while the main thread's drain decodes.
  const std::string text(150, 'q');
  const Bytes packet = Encode(kText, {text});
  std::atomic<bool> stop{false};
  std::thread encoder([&] {
    while (!stop) (void)SocketDataConvertorPkg::DataToByte(kInt, {int32_t(1)});
  });
  for (int i = 0; i < 20000; ++i) {
    int p = 0;
    std::optional<SocketValueList> v = SocketDataConvertorPkg::ByteToData(packet, p);
    ASSERT_TRUE(v) << "decoding " << i;
    ASSERT_EQ(p, kText);
    ASSERT_EQ((*v)[0].AsText(), text);
  }
  stop = true;
  encoder.join();
  EXPECT_TRUE(SocketDataConvertorPkg::StreamsEmpty());
}

TEST_F(SocketManagerThreadsTest, ThrowingHandlersAreLoggedAndTheChannelStaysSound) {
  Console::Capture cap;
  TcpPeer peer;
  SocketManager m;
  std::atomic<int> connectedAfter{0}, disconnectedAfter{0};
  m.OnConnected.Add([] { throw std::runtime_error("login failed"); });
  m.OnConnected.Add([&] { ++connectedAfter; });
  m.OnDisConnected.Add([] { throw 42; });
  m.OnDisConnected.Add([&] { ++disconnectedAfter; });
  m.ConnectSocket("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitUntil([&] { return connectedAfter == 1; }));
  EXPECT_EQ(cap.texts(LogType::Error),
            std::vector<std::string>{"Exception in SocketManager.OnConnected: login failed"});

  // The connection carries traffic both ways after the failed handler.
  std::vector<int> got;
  m.RegisterHandler(kInt, [&](const SocketValueList* v) { got.push_back((*v)[0].AsInt()); });
  peer.Write(Encode(kInt, {int32_t(5)}));
  ASSERT_TRUE(WaitUntil([&] { return m.PacketsWaiting() == 1; }));
  m.TestReceive();
  EXPECT_EQ(got, std::vector<int>{5});
  EXPECT_TRUE(m.SendData(kInt, {int32_t(6)}));
  EXPECT_EQ(peer.Read(12), Encode(kInt, {int32_t(6)}));

  // The peer's close: the throwing OnDisConnected handler is one line, the next handler still runs,
  // and the channel connects again.
  peer.CloseConnection();
  ASSERT_TRUE(WaitUntil([&] { return disconnectedAfter == 1; }));
  EXPECT_EQ(cap.texts(LogType::Error),
            (std::vector<std::string>{"Exception in SocketManager.OnConnected: login failed",
                                      "Exception in SocketManager.OnDisConnected: unknown exception"}));
  m.ConnectSocket("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitUntil([&] { return connectedAfter == 2; }));
  m.DisConnect();
}

}  // namespace
