// wss:// : Asio's TLS stream on the TCP stream, the peer verified against the shell's trust anchors
// and the URL's host (name or address).
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/web/trust_anchors.h"
#include "net/net_io.h"
#include "net/web_socket_transport.h"

namespace {

namespace ssl = boost::asio::ssl;

class TlsTransport final : public WebSocketTransport {
 public:
  explicit TlsTransport(std::string extraCaFile) : extraCaFile_(std::move(extraCaFile)) {}

  boost::beast::tcp_stream& Lowest() override { return stream_.next_layer(); }

  // Reading the anchors is file work, kept off the main thread; the stream's TLS object shares the
  // context's store, so anchors added now count for its handshake.
  void Prepare() override { engine::AddTrustAnchors(context_.native_handle(), extraCaFile_); }

  void Handshake(const WebSocketUrl& url, DoneHandler done) override {
    SSL* handle = stream_.native_handle();
    if (url.hostIsAddress) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(handle), url.host.c_str());
    } else {
      SSL_set_tlsext_host_name(handle, url.host.c_str());
      SSL_set1_host(handle, url.host.c_str());
    }
    stream_.async_handshake(ssl::stream_base::client, OnStream(std::move(done)));
  }

  void ReadSome(std::vector<boost::asio::mutable_buffer> buffers, IoHandler handler) override {
    stream_.async_read_some(std::move(buffers), OnStream(std::move(handler)));
  }
  void WriteSome(std::vector<boost::asio::const_buffer> buffers, IoHandler handler) override {
    stream_.async_write_some(std::move(buffers), OnStream(std::move(handler)));
  }
  void Teardown(boost::beast::role_type role, DoneHandler done) override {
    using boost::beast::async_teardown;
    async_teardown(role, stream_, OnStream(std::move(done)));
  }

 private:
  // The stream's executor for a type-erased handler, whose own executor Asio's operations cannot
  // ask to run a handler later.
  template <class H>
  boost::asio::executor_binder<H, boost::beast::tcp_stream::executor_type> OnStream(H handler) {
    return boost::asio::bind_executor(Lowest().get_executor(), std::move(handler));
  }

  static ssl::context MakeContext() {
    ssl::context c(ssl::context::tls_client);
    c.set_verify_mode(ssl::verify_peer);
    return c;
  }

  std::string extraCaFile_;
  ssl::context context_ = MakeContext();  // before the stream, which refers to it
  // Asio's TLS stream directly: Beast's wrapper of it has teardown hooks that some compilers find
  // ambiguous.
  ssl::stream<boost::beast::tcp_stream> stream_{NetIo::Context(), context_};
};

}  // namespace

std::unique_ptr<WebSocketTransport> MakeTlsWebSocketTransport(std::string extraCaFile) {
  return std::make_unique<TlsTransport>(std::move(extraCaFile));
}
