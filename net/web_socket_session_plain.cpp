// ws:// sessions: the WebSocket stream straight on the TCP stream.
#include "net/web_socket_session_impl.h"

namespace ws_session {
namespace {

// The transport policy that Session is instantiated with; it offers the same members as the TLS
// one, so the session code need not tell them apart.
struct Plain {
  using Layer = beast::tcp_stream;
  struct State {
    explicit State(const WebSocketOptions&) {}
  };
  static std::unique_ptr<websocket::stream<Layer>> MakeStream(State&) {
    return std::make_unique<websocket::stream<Layer>>(NetIo::Context());
  }
  static void Prepare(State&) {}
  template <class F>
  static void Handshake(websocket::stream<Layer>&, const WebSocketUrl&, F done) {
    // Nothing to negotiate, so done runs with success before Handshake returns, not later from the
    // network context.
    done(boost::system::error_code());
  }
};

}  // namespace
}  // namespace ws_session

std::shared_ptr<WebSocketSession> MakePlainWebSocketSession(WebSocketUrl url, WebSocketOptions options) {
  return std::make_shared<ws_session::Session<ws_session::Plain>>(std::move(url), std::move(options));
}
