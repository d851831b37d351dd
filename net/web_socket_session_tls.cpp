// wss:// sessions: the WebSocket stream on Asio's TLS stream on the TCP stream, the peer verified
// against the shell's trust anchors and the URL's host (name or address).
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/web/trust_anchors.h"
#include "net/web_socket_session_impl.h"

namespace ws_session {
namespace {

namespace ssl = asio::ssl;

struct Tls {
  // Asio's TLS stream directly: Beast's wrapper of it has teardown hooks that some compilers find
  // ambiguous.
  using Layer = ssl::stream<beast::tcp_stream>;
  struct State {
    explicit State(const WebSocketOptions& o) : extraCaFile(o.extraCaFile) { context.set_verify_mode(ssl::verify_peer); }
    ssl::context context{ssl::context::tls_client};
    std::string extraCaFile;
  };
  static std::unique_ptr<websocket::stream<Layer>> MakeStream(State& s) {
    return std::make_unique<websocket::stream<Layer>>(NetIo::Context(), s.context);
  }
  // Reading the anchors is file work, kept off the main thread; the connection's TLS object shares
  // the context's store, so anchors added now count for its handshake.
  static void Prepare(State& s) { engine::AddTrustAnchors(s.context.native_handle(), s.extraCaFile); }
  template <class F>
  static void Handshake(websocket::stream<Layer>& ws, const WebSocketUrl& url, F done) {
    SSL* handle = ws.next_layer().native_handle();
    if (url.hostIsAddress) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(handle), url.host.c_str());
    } else {
      SSL_set_tlsext_host_name(handle, url.host.c_str());
      SSL_set1_host(handle, url.host.c_str());
    }
    ws.next_layer().async_handshake(ssl::stream_base::client, std::move(done));
  }
};

}  // namespace
}  // namespace ws_session

std::shared_ptr<WebSocketSession> MakeTlsWebSocketSession(WebSocketUrl url, WebSocketOptions options) {
  return std::make_shared<ws_session::Session<ws_session::Tls>>(std::move(url), std::move(options));
}
