#include "net/web_socket_session.h"

#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <sstream>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "net/net_io.h"
#include "net/web_socket_connection.h"
#include "net/web_socket_transport.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Kind = WebSocketEvent::Kind;

// One handler per step, each returning early once the session has finished: resolve, connect, the
// transport's handshake, the WebSocket handshake, then reads until the end, writes one at a time.
class BeastSession final : public WebSocketSession {
 public:
  BeastSession(WebSocketUrl u, WebSocketOptions o)
      : WebSocketSession(std::move(u), std::move(o)),
        ws_(url.tls ? MakeTlsWebSocketTransport(options.extraCaFile) : MakePlainWebSocketTransport()) {}

  void Start() override {
    try {
      Transport().Prepare();
    } catch (const std::exception& e) {
      return FailWith(e.what());
    }
    resolver_.async_resolve(url.host, url.port,
                            [self = Self()](const boost::system::error_code& ec, tcp::resolver::results_type r) {
                              self->OnResolve(ec, std::move(r));
                            });
  }

  void Send(std::vector<std::uint8_t> data) override {
    if (!open_ || closeRequested_ || finished) return;
    outbox_.push_back(std::move(data));
    if (!writing_) DoWrite();
  }

  void Close(std::uint16_t code) override {
    if (finished || closeRequested_) return;
    closeRequested_ = true;
    closeCode_ = code;
    if (!open_) {
      // Still connecting: abandon it; closing was asked for, so it ends as a close.
      Finish({Kind::Closed, {}, code, "", false});
      Shut();
      return;
    }
    if (!writing_) StartClose();  // else after the messages already handed over
  }

 private:
  std::shared_ptr<BeastSession> Self() { return std::static_pointer_cast<BeastSession>(shared_from_this()); }

  WebSocketTransport& Transport() { return ws_.next_layer().transport(); }
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(ws_); }

  void Shut() {
    boost::system::error_code ignored;
    resolver_.cancel();
    Lowest().socket().close(ignored);
  }

  void FailWith(const std::string& message) {
    if (finished) return;
    Finish({Kind::Error, {}, 0, message, true});
    Shut();
  }

  void Fail(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec == websocket::error::upgrade_declined) {
      Finish({Kind::Error, {}, 0, "", false});  // the server did not upgrade: no exception
      Shut();
      return;
    }
    FailWith(ec.message());
  }

  // The peer answered neither data nor the keep-alive pings for the idle time-out: the connection
  // is lost, which the owner hears as an error and then as a close without a closing handshake.
  void FailIdle() {
    if (finished) return;
    std::ostringstream message;
    message << "the peer stopped answering: nothing received for " << options.idleTimeoutSeconds << " s";
    Push({Kind::Error, {}, 0, message.str(), true});
    Finish({Kind::Closed, {}, WebSocketConnection::AbnormalClosure, "", false});
    Shut();
  }

  void OnResolve(const boost::system::error_code& ec, tcp::resolver::results_type results) {
    if (finished) return;
    if (ec) return Fail(ec);
    Lowest().expires_after(std::chrono::seconds(30));  // connect and the transport's handshake
    Lowest().async_connect(results, [self = Self()](const boost::system::error_code& e, const tcp::endpoint&) {
      self->OnConnect(e);
    });
  }

  void OnConnect(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec) return Fail(ec);
    Transport().Handshake(url, [self = Self()](const boost::system::error_code& e) { self->OnTransportReady(e); });
  }

  void OnTransportReady(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec) return Fail(ec);
    Lowest().expires_never();  // the WebSocket stream keeps its own time-outs from here on
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.idle_timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.idleTimeoutSeconds));
    timeouts.keep_alive_pings = true;  // a ping after half the idle time, so a live peer is never idle
    ws_.set_option(timeouts);
    ws_.async_handshake(url.hostHeader, url.target,
                         [self = Self()](const boost::system::error_code& e) { self->OnHandshake(e); });
  }

  void OnHandshake(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec) return Fail(ec);
    open_ = true;
    Push({Kind::Open, {}, 0, "", false});
    DoRead();
  }

  void DoRead() {
    ws_.async_read(buffer_, [self = Self()](const boost::system::error_code& ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec == websocket::error::closed) return FinishClosed();
    // Our own closing handshake cancels the read; its completion gives the closed event.
    if (ec == asio::error::operation_aborted && closeStarted_) return;
    if (ec == beast::error::timeout && !closeStarted_) return FailIdle();
    if (ec) return Fail(ec);
    if (ws_.got_binary()) {
      auto bytes = static_cast<const std::uint8_t*>(buffer_.data().data());
      Push({Kind::Binary, std::vector<std::uint8_t>(bytes, bytes + buffer_.size()), 0, "", false});
    }
    buffer_.consume(buffer_.size());  // text messages are not for this channel
    DoRead();
  }

  void DoWrite() {
    writing_ = true;
    ws_.binary(true);
    ws_.async_write(asio::buffer(outbox_.front()),
                     [self = Self()](const boost::system::error_code& ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(const boost::system::error_code& ec) {
    writing_ = false;
    outbox_.pop_front();
    if (finished) return;
    if (ec) return Fail(ec);
    if (!outbox_.empty()) return DoWrite();
    if (closeRequested_) StartClose();
  }

  void StartClose() {
    if (closeStarted_) return;
    closeStarted_ = true;
    // The read in flight ends with the peer's answer, which gives the closed event.
    ws_.async_close(websocket::close_reason(closeCode_), [self = Self()](const boost::system::error_code& ec) {
      if (self->finished) return;
      if (ec) return self->Fail(ec);
      self->FinishClosed();
    });
  }

  // The closing handshake is over: the close code and reason the peer sent. A close frame without
  // a code gives 1005, the code that stands for "no status received"; the reason is kept whole,
  // NUL characters and all.
  void FinishClosed() {
    const websocket::close_reason& r = ws_.reason();
    const std::uint16_t code = r.code == websocket::close_code::none
                                   ? static_cast<std::uint16_t>(websocket::close_code::no_status)
                                   : static_cast<std::uint16_t>(r.code);
    Finish({Kind::Closed, {}, code, std::string(r.reason.data(), r.reason.size()), false});
  }

  websocket::stream<WebSocketLayer> ws_;
  tcp::resolver resolver_{NetIo::Context()};
  beast::flat_buffer buffer_;
  std::deque<std::vector<std::uint8_t>> outbox_;
  bool writing_ = false;
  bool open_ = false;
  bool closeRequested_ = false;
  bool closeStarted_ = false;
  std::uint16_t closeCode_ = 1000;
};

}  // namespace

std::shared_ptr<WebSocketSession> WebSocketSession::Make(WebSocketUrl url, WebSocketOptions options) {
  return std::make_shared<BeastSession>(std::move(url), std::move(options));
}
