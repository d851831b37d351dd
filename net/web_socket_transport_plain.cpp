// ws:// : the WebSocket stream straight on the TCP stream.
#include "net/web_socket_transport.h"

#include <boost/asio/bind_executor.hpp>

#include "net/net_io.h"

namespace {

class PlainTransport final : public WebSocketTransport {
 public:
  boost::beast::tcp_stream& Lowest() override { return stream_; }
  void Prepare() override {}
  void Handshake(const WebSocketUrl&, DoneHandler done) override { std::move(done)(boost::system::error_code()); }
  void ReadSome(std::vector<boost::asio::mutable_buffer> buffers, IoHandler handler) override {
    stream_.async_read_some(std::move(buffers), OnStream(std::move(handler)));
  }
  void WriteSome(std::vector<boost::asio::const_buffer> buffers, IoHandler handler) override {
    stream_.async_write_some(std::move(buffers), OnStream(std::move(handler)));
  }
  void Teardown(boost::beast::role_type role, DoneHandler done) override {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream_, OnStream(std::move(done)));
  }

 private:
  // The stream's executor for a type-erased handler, whose own executor Asio's operations cannot
  // ask to run a handler later.
  template <class H>
  boost::asio::executor_binder<H, boost::beast::tcp_stream::executor_type> OnStream(H handler) {
    return boost::asio::bind_executor(Lowest().get_executor(), std::move(handler));
  }

  boost::beast::tcp_stream stream_{NetIo::Context()};
};

}  // namespace

std::unique_ptr<WebSocketTransport> MakePlainWebSocketTransport() { return std::make_unique<PlainTransport>(); }
