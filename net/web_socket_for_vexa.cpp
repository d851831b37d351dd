#include "net/web_socket_for_vexa.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "net/net_io.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// ---------------------------------------------------------------- URL

namespace {

struct ParsedUrl {
  bool tls = false;
  std::string host;        // without the brackets of an IPv6 literal
  std::string port;        // digits
  std::string target;      // path and query, "/" at least
  std::string hostHeader;  // host, with the port when it is not the scheme's default
  bool hostIsAddress = false;
};

ParsedUrl ParseUrl(const std::string& url) {
  auto bad = [&]() -> ParsedUrl { throw std::invalid_argument("not a WebSocket URL: " + url); };
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return bad();
  size_t sep = url.find("://");
  if (sep == std::string::npos) return bad();
  std::string scheme = url.substr(0, sep);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ParsedUrl out;
  std::string defaultPort;
  if (scheme == "ws") {
    defaultPort = "80";
  } else if (scheme == "wss") {
    out.tls = true;
    defaultPort = "443";
  } else {
    return bad();
  }
  std::string rest = url.substr(sep + 3);
  size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  std::string tail = end == std::string::npos ? "" : rest.substr(end);
  if (tail.find('#') != std::string::npos) return bad();  // WebSocket URLs carry no fragment
  out.target = tail.empty() ? "/" : tail[0] == '?' ? "/" + tail : tail;
  if (authority.find('@') != std::string::npos) return bad();
  bool bracketed = false;
  std::string portText;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return bad();
    out.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return bad();
      portText = after.substr(1);
      if (portText.empty()) return bad();
    }
    bracketed = true;
  } else {
    size_t colon = authority.rfind(':');
    out.host = authority.substr(0, colon);
    if (colon != std::string::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) return bad();
    }
  }
  if (out.host.empty() || out.host.find_first_of("[]") != std::string::npos) return bad();
  if (!portText.empty()) {
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return bad();
    int port = std::stoi(portText);
    if (port < 1 || port > 65535) return bad();
    out.port = std::to_string(port);
  } else {
    out.port = defaultPort;
  }
  boost::system::error_code ec;
  asio::ip::make_address(out.host, ec);
  out.hostIsAddress = !ec;
  if (bracketed && !out.hostIsAddress) return bad();
  out.hostHeader = (bracketed ? "[" + out.host + "]" : out.host) + (out.port == defaultPort ? "" : ":" + out.port);
  return out;
}

// What the network thread reports to the main thread.
struct WsEvent {
  enum class Kind { Open, Binary, Closed, Error } kind;
  std::vector<std::uint8_t> data;
  std::uint16_t code = 0;
  std::string text;
  bool hasError = false;
};

}  // namespace

// ---------------------------------------------------------------- the network side

struct WebSocketConnection::Session : std::enable_shared_from_this<Session> {
  explicit Session(ParsedUrl u) : url(std::move(u)) {}
  virtual ~Session() = default;

  // Main thread only.
  WebSocketConnection* owner = nullptr;

  const ParsedUrl url;

  // Network thread only, from here on.
  virtual void Start() = 0;
  virtual void Send(std::vector<std::uint8_t> data) = 0;
  virtual void Close(std::uint16_t code) = 0;

 protected:
  void Push(WsEvent ev);
  // The closed or error event: the last one of a connection.
  void Finish(WsEvent ev) {
    if (finished) return;
    finished = true;
    Push(std::move(ev));
  }
  bool finished = false;
};

// Hands events to the main thread, where the engine's frame update raises them.
struct WsDispatch {
  static WsDispatch& Get() {
    static WsDispatch* d = new WsDispatch;  // used by the network thread until the process ends
    return *d;
  }

  void Push(std::weak_ptr<WebSocketConnection::Session> session, WsEvent ev) {
    bool wasEmpty;
    {
      std::lock_guard lock(mu);
      wasEmpty = queue.empty();
      queue.emplace_back(std::move(session), std::move(ev));
    }
    // Makes sure the frame update is there to raise it, also after the engine dropped its services.
    if (wasEmpty) engine::Engine::PostToMainThread([] { Get().EnsureService(); });
  }

  // Main thread.
  void EnsureService() {
    if (haveService && engine::Engine::HasFrameService(service)) return;
    service = engine::Engine::AddFrameService([] { Get().Pump(); });
    haveService = true;
  }

  // Runs every frame, so an idle pass costs one lock and nothing more.
  void Pump() {
    if (pumping) return;  // a handler that runs a frame of its own gets its events next frame
    {
      std::lock_guard lock(mu);
      if (queue.empty()) return;
      batch.swap(queue);
    }
    pumping = true;
    for (auto& [weak, ev] : batch) {
      std::shared_ptr<WebSocketConnection::Session> s = weak.lock();
      if (!s || !s->owner) continue;  // the connection object is gone
      try {
        Deliver(*s->owner, ev);
      } catch (const std::exception& e) {
        // A handler failed: the event ends there, the events after it are still raised.
        engine::Debug::LogError(std::string("WebSocket event handler failed: ") + e.what());
      } catch (...) {
        engine::Debug::LogError("WebSocket event handler failed");
      }
    }
    batch.clear();
    pumping = false;
  }

  // Raises one event; the handler may destroy the connection, so nothing of it is touched after.
  static void Deliver(WebSocketConnection& c, WsEvent& ev) {
    using State = WebSocketConnection::State;
    switch (ev.kind) {
      case WsEvent::Kind::Open: {
        if (c.state_ != State::Connecting) return;  // closed meanwhile
        c.state_ = State::Open;
        auto h = c.OnOpen;
        if (h) h(c);
        return;
      }
      case WsEvent::Kind::Binary: {
        if (c.state_ == State::Done) return;
        auto h = c.OnBinary;
        if (h) h(c, ev.data);
        return;
      }
      case WsEvent::Kind::Closed: {
        c.state_ = State::Done;
        auto h = c.OnClosed;
        if (h) h(c, ev.code, ev.text);
        return;
      }
      case WsEvent::Kind::Error: {
        c.state_ = State::Done;
        auto h = c.OnError;
        std::runtime_error error(ev.text);
        if (h) h(c, ev.hasError ? &error : nullptr);
        return;
      }
    }
  }

  using Queue = std::vector<std::pair<std::weak_ptr<WebSocketConnection::Session>, WsEvent>>;
  std::mutex mu;
  Queue queue;
  Queue batch;  // main thread: the events being raised
  bool pumping = false;
  engine::Engine::ServiceId service = 0;  // main thread
  bool haveService = false;
};

void WebSocketConnection::Session::Push(WsEvent ev) { WsDispatch::Get().Push(weak_from_this(), std::move(ev)); }

namespace {

template <bool Tls>
class SessionImpl final : public WebSocketConnection::Session {
 public:
  // Asio's TLS stream directly: Beast's wrapper of it has teardown hooks that some compilers
  // find ambiguous.
  using Transport = std::conditional_t<Tls, ssl::stream<beast::tcp_stream>, beast::tcp_stream>;

  explicit SessionImpl(ParsedUrl u) : Session(std::move(u)) {
    if constexpr (Tls) {
      ctx_ = std::make_unique<ssl::context>(ssl::context::tls_client);
      ctx_->set_default_verify_paths();
      ctx_->set_verify_mode(ssl::verify_peer);
      ws_ = std::make_unique<websocket::stream<Transport>>(NetIo::Context(), *ctx_);
    } else {
      ws_ = std::make_unique<websocket::stream<Transport>>(NetIo::Context());
    }
  }

  void Start() override {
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
      Finish({WsEvent::Kind::Closed, {}, code, "", false});
      Shut();
      return;
    }
    if (!writing_) StartClose();  // else after the messages already handed over
  }

 private:
  std::shared_ptr<SessionImpl> Self() { return std::static_pointer_cast<SessionImpl>(shared_from_this()); }

  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(*ws_); }

  void Shut() {
    boost::system::error_code ignored;
    resolver_.cancel();
    Lowest().socket().close(ignored);
  }

  void Fail(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec == websocket::error::upgrade_declined) {
      Finish({WsEvent::Kind::Error, {}, 0, "", false});  // the server did not upgrade: no exception
    } else {
      Finish({WsEvent::Kind::Error, {}, 0, ec.message(), true});
    }
    Shut();
  }

  void OnResolve(const boost::system::error_code& ec, tcp::resolver::results_type results) {
    if (finished) return;
    if (ec) return Fail(ec);
    Lowest().expires_after(std::chrono::seconds(30));
    Lowest().async_connect(results, [self = Self()](const boost::system::error_code& e, const tcp::endpoint&) {
      self->OnConnect(e);
    });
  }

  void OnConnect(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec) return Fail(ec);
    if constexpr (Tls) {
      SSL* ssl = ws_->next_layer().native_handle();
      if (url.hostIsAddress) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url.host.c_str());
      } else {
        SSL_set_tlsext_host_name(ssl, url.host.c_str());
        SSL_set1_host(ssl, url.host.c_str());
      }
      ws_->next_layer().async_handshake(ssl::stream_base::client, [self = Self()](const boost::system::error_code& e) {
        self->OnTlsHandshake(e);
      });
    } else {
      StartHandshake();
    }
  }

  void OnTlsHandshake(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec) return Fail(ec);
    StartHandshake();
  }

  void StartHandshake() {
    Lowest().expires_never();  // the WebSocket stream keeps its own time-outs from here on
    ws_->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws_->async_handshake(url.hostHeader, url.target,
                         [self = Self()](const boost::system::error_code& e) { self->OnHandshake(e); });
  }

  void OnHandshake(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec) return Fail(ec);
    open_ = true;
    Push({WsEvent::Kind::Open, {}, 0, "", false});
    DoRead();
  }

  void DoRead() {
    ws_->async_read(buffer_, [self = Self()](const boost::system::error_code& ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(const boost::system::error_code& ec) {
    if (finished) return;
    if (ec == websocket::error::closed) return FinishClosed();
    // Our own closing handshake cancels the read; its completion gives the closed event.
    if (ec == asio::error::operation_aborted && closeStarted_) return;
    if (ec) return Fail(ec);
    if (ws_->got_binary()) {
      auto bytes = static_cast<const std::uint8_t*>(buffer_.data().data());
      Push({WsEvent::Kind::Binary, std::vector<std::uint8_t>(bytes, bytes + buffer_.size()), 0, "", false});
    }
    buffer_.consume(buffer_.size());  // text messages are not for this channel
    DoRead();
  }

  void DoWrite() {
    writing_ = true;
    ws_->binary(true);
    ws_->async_write(asio::buffer(outbox_.front()),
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
    ws_->async_close(websocket::close_reason(closeCode_), [self = Self()](const boost::system::error_code& ec) {
      if (self->finished) return;
      if (ec) return self->Fail(ec);
      self->FinishClosed();
    });
  }

  // The closing handshake is over: the close code and reason the peer sent.
  void FinishClosed() {
    const websocket::close_reason& r = ws_->reason();
    Finish({WsEvent::Kind::Closed, {}, static_cast<std::uint16_t>(r.code), std::string(r.reason.c_str()), false});
  }

  std::unique_ptr<ssl::context> ctx_;  // wss only
  tcp::resolver resolver_{NetIo::Context()};
  std::unique_ptr<websocket::stream<Transport>> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::vector<std::uint8_t>> outbox_;
  bool writing_ = false;
  bool open_ = false;
  bool closeRequested_ = false;
  bool closeStarted_ = false;
  std::uint16_t closeCode_ = 1000;
};

}  // namespace

// ---------------------------------------------------------------- the connection object

WebSocketConnection::WebSocketConnection(const std::string& url) : url_(url) {
  ParsedUrl parsed = ParseUrl(url);
  if (parsed.tls) {
    session_ = std::make_shared<SessionImpl<true>>(std::move(parsed));
  } else {
    session_ = std::make_shared<SessionImpl<false>>(std::move(parsed));
  }
}

WebSocketConnection::~WebSocketConnection() {
  session_->owner = nullptr;
  if (state_ == State::Connecting || state_ == State::Open) {
    asio::post(NetIo::Context(), [s = session_] { s->Close(1000); });
  }
}

void WebSocketConnection::Open() {
  if (state_ != State::New) return;
  state_ = State::Connecting;
  session_->owner = this;
  WsDispatch::Get().EnsureService();
  asio::post(NetIo::Context(), [s = session_] { s->Start(); });
}

void WebSocketConnection::Send(std::vector<std::uint8_t> data) {
  if (state_ != State::Open) return;
  asio::post(NetIo::Context(), [s = session_, d = std::move(data)]() mutable { s->Send(std::move(d)); });
}

void WebSocketConnection::Close(std::uint16_t code) {
  if (state_ != State::Connecting && state_ != State::Open) return;
  state_ = State::Closing;
  WsDispatch::Get().EnsureService();
  asio::post(NetIo::Context(), [s = session_, code] { s->Close(code); });
}

// ---------------------------------------------------------------- the channel's wrapper

WebSocketForVexa::WebSocketForVexa() = default;

WebSocketForVexa::~WebSocketForVexa() = default;

void WebSocketForVexa::ConnectSocket(const std::string& url) {
  auto connection = std::make_unique<WebSocketConnection>(url);
  webSocket = std::move(connection);
  engine::Debug::Log("websocket connect: " + url);
  webSocket->OnOpen = [this](WebSocketConnection& ws) { OnOpen(ws); };
  webSocket->OnBinary = [this](WebSocketConnection& ws, const std::vector<std::uint8_t>& d) { OnBinary(ws, d); };
  webSocket->OnClosed = [this](WebSocketConnection& ws, std::uint16_t code, const std::string& m) {
    OnClosed(ws, code, m);
  };
  webSocket->OnError = [this](WebSocketConnection& ws, const std::exception* e) { OnError(ws, e); };
  webSocket->Open();
}

void WebSocketForVexa::SendData(int code, std::vector<std::uint8_t> data) {
  if (!IsConnect()) return;
  if (code != 1201 && code != 3009) engine::Debug::Log("sent :" + std::to_string(code));
  webSocket->Send(std::move(data));
}

bool WebSocketForVexa::IsConnect() const { return webSocket && webSocket->IsOpen(); }

void WebSocketForVexa::Close() {
  if (webSocket) webSocket->Close();
}

void WebSocketForVexa::OnOpen(WebSocketConnection& ws) {
  engine::Debug::Log("websocket opened");
  OnSocketConected.Raise(&ws);
}

void WebSocketForVexa::OnBinary(WebSocketConnection&, const std::vector<std::uint8_t>& data) {
  if (data.empty()) return;
  OnSocketRecieve.Raise(data);
}

void WebSocketForVexa::OnClosed(WebSocketConnection& ws, std::uint16_t code, const std::string& message) {
  engine::Debug::Log("websocket close: " + std::to_string(code) + " " + message);
  OnSocketClosed.Raise(&ws, code);
}

void WebSocketForVexa::OnError(WebSocketConnection& ws, const std::exception* error) {
  engine::Debug::Log(error ? "websocket error: " + std::string(error->what()) : std::string("websocket error: ex null"));
  OnSocketError.Raise(&ws, error);
}
