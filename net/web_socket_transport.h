// The layer under a WebSocket session's Beast stream, behind one interface: plain TCP or TLS on TCP.
// The WebSocket stream is instantiated once, on WebSocketLayer, and each transport's unit compiles
// only its own reads, writes and handshakes (web_socket_transport_plain.cpp,
// web_socket_transport_tls.cpp); the price is one virtual call and one handler allocation per read
// or write, small beside a message's trip through the network thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "net/web_socket_url.h"

class WebSocketTransport {
 public:
  using IoHandler = boost::asio::any_completion_handler<void(boost::system::error_code, std::size_t)>;
  using DoneHandler = boost::asio::any_completion_handler<void(boost::system::error_code)>;

  virtual ~WebSocketTransport() = default;

  // The TCP stream at the bottom: connect, time-outs, closing the socket.
  virtual boost::beast::tcp_stream& Lowest() = 0;
  // Network thread, before connecting; throws what fails (TLS: reading the trust anchors).
  virtual void Prepare() = 0;
  // After the TCP connect: brings the layer up for `url` (TLS: handshake and peer check).
  virtual void Handshake(const WebSocketUrl& url, DoneHandler done) = 0;
  virtual void ReadSome(std::vector<boost::asio::mutable_buffer> buffers, IoHandler handler) = 0;
  virtual void WriteSome(std::vector<boost::asio::const_buffer> buffers, IoHandler handler) = 0;
  // The end of the connection after the closing handshake (TLS: close_notify, then the socket).
  virtual void Teardown(boost::beast::role_type role, DoneHandler done) = 0;
};

// On the network thread's context; a TLS transport trusts the system's store and `extraCaFile`.
std::unique_ptr<WebSocketTransport> MakePlainWebSocketTransport();
std::unique_ptr<WebSocketTransport> MakeTlsWebSocketTransport(std::string extraCaFile);

// The stream type Beast's WebSocket stream runs on: an AsyncStream that forwards to a transport.
class WebSocketLayer {
 public:
  using executor_type = boost::beast::tcp_stream::executor_type;

  explicit WebSocketLayer(std::unique_ptr<WebSocketTransport> t) : transport_(std::move(t)) {}

  WebSocketTransport& transport() { return *transport_; }
  executor_type get_executor() { return transport_->Lowest().get_executor(); }
  // What beast::get_lowest_layer finds, so the WebSocket stream's own time-outs close the socket.
  boost::beast::tcp_stream& next_layer() { return transport_->Lowest(); }

  template <class MutableBuffers, class Handler>
  auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    return Initiate<boost::asio::mutable_buffer>(&WebSocketTransport::ReadSome, buffers, handler);
  }

  template <class ConstBuffers, class Handler>
  auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
    return Initiate<boost::asio::const_buffer>(&WebSocketTransport::WriteSome, buffers, handler);
  }

 private:
  template <class Buffer, class Sequence, class Handler>
  auto Initiate(void (WebSocketTransport::*op)(std::vector<Buffer>, WebSocketTransport::IoHandler),
                const Sequence& buffers, Handler& handler) {
    return boost::asio::async_initiate<Handler, void(boost::system::error_code, std::size_t)>(
        [this, op](WebSocketTransport::IoHandler h, std::vector<Buffer> b) { (*transport_.*op)(std::move(b), std::move(h)); },
        handler, Gather<Buffer>(buffers));
  }

  template <class Buffer, class Sequence>
  static std::vector<Buffer> Gather(const Sequence& buffers) {
    std::vector<Buffer> out;
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it)
      out.push_back(Buffer(*it));
    return out;
  }

  std::unique_ptr<WebSocketTransport> transport_;
};

// Found by Beast's WebSocket stream when the closing handshake is over.
template <class Handler>
void async_teardown(boost::beast::role_type role, WebSocketLayer& layer, Handler&& handler) {
  boost::asio::async_initiate<Handler, void(boost::system::error_code)>(
      [&layer, role](WebSocketTransport::DoneHandler h) { layer.transport().Teardown(role, std::move(h)); }, handler);
}
