// WebSocket round trips a second against the same echo server (python3-websockets on loopback):
// through WebSocketManager (encode, the network thread, events raised from the engine's frame
// update, decode, dispatch) against a bare Beast client that writes the same bytes and reads the
// echo on the calling thread.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "foundation/protocol_form.h"
#include "net/socket_data_convertor.h"
#include "net/web_socket_manager.h"
#include "tests/net_ws/ws_peer.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr int kCommand = 520;

// A function-local static: the peer is built on the first call and then shared by both benchmarks,
// so they talk to the same server on the same port.
ws_test::WsPeer& Peer() {
  static ws_test::WsPeer peer;
  return peer;
}

SocketValueList Values() { return SocketValueList{int32_t(7), "round trip"}; }

void UseForms() {
  ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{kCommand, "I-U"}});
}

void BM_BareBeastClient(benchmark::State& state) {
  UseForms();
  // Encoding happens once, outside the timed loop, so the bare client's figure holds no encoding
  // cost.
  const auto bytes = *SocketDataConvertor::DataToByte(kCommand, Values());
  asio::io_context io;
  tcp::resolver resolver(io);
  websocket::stream<tcp::socket> ws(io);
  asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(Peer().port())));
  ws.handshake("127.0.0.1", "/echo");
  ws.binary(true);
  beast::flat_buffer buffer;
  for (auto _ : state) {
    ws.write(asio::buffer(bytes));
    ws.read(buffer);
    if (buffer.size() != bytes.size()) state.SkipWithError("echo differs");
    // A read appends to what the buffer already holds, so without this the second echo would bring
    // its size to twice bytes.size() and trip the check above.
    buffer.consume(buffer.size());
  }
  ws.close(websocket::close_code::normal);
  state.SetItemsProcessed(state.iterations());
}

void BM_WebSocketManager(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_ws_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Application::OverridePersistentDataPath(dir.string());
  auto previous = engine::Console::SetSink([](engine::LogType, const std::string&) {});
  UseForms();
  WebSocketManager manager;
  bool connected = false;
  long echoes = 0;
  manager.OnConnected.Add([&] { connected = true; });
  manager.RegisterHandler(kCommand, [&](const SocketValueList*) { ++echoes; });
  manager.ConnectSocket("ws://127.0.0.1:" + std::to_string(Peer().port()) + "/echo");
  // The connection completes while the engine is stepped, so this loop drives it, and it gives up
  // after 1,000,000 steps.
  for (int i = 0; i < 1000000 && !connected; ++i) engine::Engine::Step(0.016f);
  // With the error set before the timed loop, the loop's body does not run, so it cannot wait
  // there for echoes that will not come.
  if (!connected) state.SkipWithError("no connection");
  const auto values = Values();
  for (auto _ : state) {
    // One message is in flight at a time: with 4 echoes counted, want is 5, and the engine is
    // stepped until the handler has counted the fifth.
    long want = echoes + 1;
    manager.SendData(kCommand, values);
    while (echoes < want) engine::Engine::Step(0.016f);
  }
  manager.Close();
  engine::Console::SetSink(previous);
  engine::Application::OverridePersistentDataPath(std::nullopt);
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Wall time is the measure because the server and the network thread work outside the calling
// thread, whose CPU time would leave them out.
BENCHMARK(BM_BareBeastClient)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WebSocketManager)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
