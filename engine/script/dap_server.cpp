/*
 * Runs a loopback listener and its one client on a single network thread that drives the
 * io_context. Bytes read by a Session go through DapFrameReader, are parsed as JSON and reach
 * onMessage; messages for the client are posted to the network thread by Send and leave through
 * the session's outbox. A chain of asynchronous calls keeps the thread busy: accepting and reading
 * each start again from their own completion handler. Stop breaks both chains, so that run() has
 * no work left and the thread can be joined.
 */
#include "engine/script/dap_server.h"

#include <boost/asio.hpp>
#include <deque>
#include <string>
#include <thread>

#include "engine/core/console.h"
#include "engine/script/dap_frame_reader.h"

namespace engine {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// One connected client: reads frames, writes queued messages in order.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, int id, const DapServer::Handlers& handlers)
      : socket_(std::move(socket)), id_(id), handlers_(handlers) {}

  int id() const { return id_; }
  bool open() const { return open_; }

  void Read() {
    // The captured shared_ptr keeps the session alive until the handler has run, even after Impl
    // has dropped it. The next read starts from OnRead, so chunk_ is never filled by two reads at
    // once.
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](boost::system::error_code ec, size_t n) {
      self->OnRead(ec, n);
    });
  }

  void Write(nlohmann::json message) {
    if (!open_) return;
    // Numbering happens on the network thread as the message is queued, so "seq" follows the order
    // of sending.
    message["seq"] = ++seq_;
    // Text from a script need not be valid UTF-8; the replace handler substitutes bad bytes where
    // dump would otherwise throw.
    outbox_.push_back(EncodeDapFrame(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    // A size of 1 means no write is under way. Otherwise OnWritten will get to this message; two
    // async_write calls at once could mix their bytes.
    if (outbox_.size() == 1) WriteNext();
  }

  void Close() {
    if (!open_) return;
    // Cleared first, so that the handlers of cancelled operations return early and onClose is
    // called once per session.
    open_ = false;
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    handlers_.onClose(id_);
  }

 private:
  void OnRead(boost::system::error_code ec, size_t n) {
    if (!open_) return;
    if (ec) return Close();
    reader_.Append(std::string_view(chunk_, n));
    try {
      while (auto body = reader_.Next()) {
        nlohmann::json message = nlohmann::json::parse(*body, nullptr, false);
        if (message.is_discarded() || !message.is_object()) throw DapFrameError("a message is not a JSON object");
        handlers_.onMessage(id_, std::move(message));
      }
    } catch (const DapFrameError& e) {
      Debug::LogWarning(std::string("script debugger: client dropped: ") + e.what());
      return Close();
    }
    Read();
  }

  void WriteNext() {
    // The buffer points into the front string, so it stays in the deque until OnWritten pops it;
    // push_back on a deque leaves references to its elements valid.
    asio::async_write(socket_, asio::buffer(outbox_.front()),
                      [self = shared_from_this()](boost::system::error_code ec, size_t) { self->OnWritten(ec); });
  }

  void OnWritten(boost::system::error_code ec) {
    if (!open_) return;
    if (ec) return Close();
    outbox_.pop_front();
    if (!outbox_.empty()) WriteNext();
  }

  tcp::socket socket_;
  int id_;
  // Refers to Impl::handlers, which is declared before io and session there and therefore outlives
  // them.
  const DapServer::Handlers& handlers_;
  DapFrameReader reader_;
  char chunk_[8192];
  std::deque<std::string> outbox_;
  int64_t seq_ = 0;
  bool open_ = true;
};

}  // namespace

// Once the thread runs, the acceptor and the session are touched on that thread alone, which is
// why they need no lock.
struct DapServer::Impl {
  explicit Impl(Handlers h) : handlers(std::move(h)) {}

  void Accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      // Not accepting again lets run() finish after Stop. The is_open check covers a connection
      // that completed just before the acceptor was closed.
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!ec) OnAccepted(std::move(socket));
      Accept();
    });
  }

  void OnAccepted(tcp::socket socket) {
    // One client at a time, the newest: the game can stop for only one, and an earlier connection
    // may be one whose peer died without a word (it would otherwise lock every later client out).
    if (session) session->Close();
    socket.set_option(tcp::no_delay(true));
    // A new number for each client keeps a late answer to a replaced client from reaching its
    // successor.
    session = std::make_shared<Session>(std::move(socket), ++lastSession, handlers);
    session->Read();
  }

  Handlers handlers;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::shared_ptr<Session> session;  // network thread only
  int lastSession = 0;
  std::thread thread;
  uint16_t port = 0;
};

DapServer::DapServer(Handlers handlers) : impl_(std::make_unique<Impl>(std::move(handlers))) {}

DapServer::~DapServer() { Stop(); }

void DapServer::Start(uint16_t port) {
  if (running()) throw std::logic_error("the script debugger is already listening");
  tcp::endpoint at(asio::ip::address_v4::loopback(), port);
  boost::system::error_code ec;
  impl_->acceptor.open(at.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(at, ec);
  if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    boost::system::error_code ignored;
    // Leaves the acceptor closed, so that a later Start can open it again, perhaps on another
    // port.
    impl_->acceptor.close(ignored);
    throw std::runtime_error("the script debugger cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                             ec.message());
  }
  // With port 0 the system chooses, so the real number is read back.
  impl_->port = impl_->acceptor.local_endpoint().port();
  // After a Stop the io_context is in its stopped state, and run() would return at once without
  // restart. Accept has to come before the thread starts, or run() could find no work and end.
  impl_->io.restart();
  impl_->Accept();
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

// Must not be called on the network thread, which cannot join itself. A connected client's onClose
// runs there before this returns.
void DapServer::Stop() {
  if (!impl_->thread.joinable()) return;
  asio::post(impl_->io, [this] {
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
    if (impl_->session) impl_->session->Close();
    impl_->session.reset();
  });
  impl_->thread.join();
}

bool DapServer::running() const { return impl_->thread.joinable(); }

uint16_t DapServer::port() const { return impl_->port; }

void DapServer::Send(int session, nlohmann::json message) {
  asio::post(impl_->io, [this, session, message = std::move(message)]() mutable {
    // Checked here and not in Send, since the client can change between the post and this handler.
    if (impl_->session && impl_->session->id() == session) impl_->session->Write(std::move(message));
  });
}

}  // namespace engine
