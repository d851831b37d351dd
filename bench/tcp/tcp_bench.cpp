// TCP channel receive rate: 64-byte packets over loopback, through SocketForVexa and
// SocketManager::TestReceive dispatch (reassembly, hand-over to the main thread, decoding, the
// channel's log lines, the handler), against a raw Asio read loop that only counts the same bytes
// with the same 2046-byte reads. A sender thread writes the packets as fast as loopback takes them.
// More measure the parts: the client's hand-over alone (no decoding) and the codec's decoding
// alone, into a new and into a reused value list.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "engine/core/console.h"
#include "foundation/log_utils.h"
#include "foundation/protocol_form.h"
#include "net/socket_data_convertor_pkg.h"
#include "net/socket_for_vexa.h"
#include "net/socket_manager.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr int kCommand = 4242;
constexpr int kPackets = 200000;

// One 64-byte packet: header, two ints and six longs.
std::vector<std::uint8_t> Packet() {
  ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{kCommand, "I-I-L-L-L-L-L-L"}});
  SocketValueList v;
  v.emplace_back(int32_t(1));
  v.emplace_back(int32_t(2));
  for (int i = 0; i < 6; ++i) v.emplace_back(int64_t(i));
  auto p = *SocketDataConvertorPkg::DataToByte(kCommand, v);
  if (p.size() != 64) std::abort();
  return p;
}

// Accepts one connection and writes `count` packets to it, in large writes.
class Sender {
 public:
  Sender() : acceptor_(io_, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)) {}
  int port() const { return acceptor_.local_endpoint().port(); }
  void Start(const std::vector<std::uint8_t>& packet, int count) {
    thread_ = std::thread([this, packet, count] {
      tcp::socket s(io_);
      acceptor_.accept(s);
      s.set_option(tcp::no_delay(true));
      std::vector<std::uint8_t> chunk;
      for (int i = 0; i < 1024; ++i) chunk.insert(chunk.end(), packet.begin(), packet.end());
      for (int sent = 0; sent < count;) {
        int n = std::min(1024, count - sent);
        boost::system::error_code ec;
        asio::write(s, asio::buffer(chunk.data(), static_cast<size_t>(n) * packet.size()), ec);
        if (ec) return;
        sent += n;
      }
      boost::system::error_code ec;
      s.shutdown(tcp::socket::shutdown_send, ec);
      std::uint8_t b;
      s.read_some(asio::buffer(&b, 1), ec);  // until the reader closes
    });
  }
  void Join() { thread_.join(); }

 private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

struct Quiet {
  Quiet() {
    previous = engine::Console::SetSink([](engine::LogType, const std::string&) {});
    LogUtils::SetLogLevel(mLogLevel::WARN);  // production level: information lines dropped
  }
  ~Quiet() {
    engine::Console::SetSink(previous);
    LogUtils::SetLogLevel(mLogLevel::ALL);
  }
  engine::Console::Sink previous;
};

void BM_RawAsioReadLoop(benchmark::State& state) {
  const auto packet = Packet();
  for (auto _ : state) {
    Sender sender;
    sender.Start(packet, kPackets);
    asio::io_context io;
    tcp::socket s(io);
    s.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(sender.port())));
    std::uint8_t buf[2046];
    std::size_t total = 0;
    const std::size_t want = static_cast<std::size_t>(kPackets) * packet.size();
    std::function<void(const boost::system::error_code&, std::size_t)> onRead =
        [&](const boost::system::error_code& ec, std::size_t n) {
          total += n;
          if (!ec && total < want) s.async_read_some(asio::buffer(buf), onRead);
        };
    s.async_read_some(asio::buffer(buf), onRead);
    io.run();
    if (total != want) state.SkipWithError("short read");
    s.close();
    sender.Join();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
  state.SetBytesProcessed(state.iterations() * kPackets * 64);
}

void BM_SocketManagerDispatch(benchmark::State& state) {
  const auto packet = Packet();
  Quiet quiet;
  SocketManager manager;
  long handled = 0;
  manager.RegisterHandler(kCommand, [&](const SocketValueList* v) { handled += (*v)[1].AsInt(); });
  std::atomic<int> connected{0};
  manager.OnConnected.Add([&] { ++connected; });
  for (auto _ : state) {
    Sender sender;
    handled = 0;
    int before = connected;
    sender.Start(packet, kPackets);
    manager.ConnectSocket("127.0.0.1", sender.port());
    while (connected == before) std::this_thread::yield();
    while (handled < 2L * kPackets) manager.TestReceive();
    manager.DisConnect();
    sender.Join();
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
  state.SetBytesProcessed(state.iterations() * kPackets * 64);
}

// The client alone: packets cut and handed to the main thread, taken there, not decoded.
void BM_SocketForVexaQueue(benchmark::State& state) {
  const auto packet = Packet();
  for (auto _ : state) {
    Sender sender;
    sender.Start(packet, kPackets);
    SocketForVexa client;
    client.ConnectSocket("127.0.0.1", sender.port());
    PacketQueue::Packet p;
    long taken = 0;
    while (taken < kPackets)
      if (client.PackageQuene.TryDequeue(p)) ++taken;
    client.DisConnect();
    sender.Join();
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
  state.SetBytesProcessed(state.iterations() * kPackets * 64);
}

// What the drain spends per packet on the main thread outside the channel: the codec's decoding
// with its log line, into the one value list the drain reuses...
void BM_DecodeReused(benchmark::State& state) {
  const auto packet = Packet();
  Quiet quiet;
  SocketValueList v;
  for (auto _ : state) {
    int p = 0;
    benchmark::DoNotOptimize(SocketDataConvertorPkg::ByteToData(packet, p, v));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// ...and, for comparison, into a new value list for every packet.
void BM_DecodeOnly(benchmark::State& state) {
  const auto packet = Packet();
  Quiet quiet;
  for (auto _ : state) {
    int p = 0;
    auto v = SocketDataConvertorPkg::ByteToData(packet, p);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_DecodeOnly);
BENCHMARK(BM_DecodeReused);
BENCHMARK(BM_SocketForVexaQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RawAsioReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SocketManagerDispatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
