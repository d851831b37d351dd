/*
 * Keeps the main thread's state of one WebSocket connection and posts the actual work to its
 * session on the network thread. Open, Send and Close check the state before they post, and events
 * come back through Raise, which moves the state on and calls the handler. Each posted call holds
 * its own reference to the session, so the session survives until that call has run even if the
 * connection is destroyed first.
 */
#include "net/web_socket_connection.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <boost/asio/post.hpp>

#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "engine/web/trust_anchors.h"
#include "net/net_io.h"
#include "net/web_socket_dispatch.h"
#include "net/web_socket_session.h"

namespace {

WebSocketUrl ParseOrThrow(const std::string& url) {
  std::optional<WebSocketUrl> parsed = ParseWebSocketUrl(url);
  if (!parsed) throw std::invalid_argument("not a WebSocket URL: " + url);
  return std::move(*parsed);
}

double IdleTimeoutSetting() {
  constexpr double fallback = WebSocketOptions::DefaultIdleTimeout;
  constexpr double longest = 24 * 60 * 60;  // beyond a day it is a typing error, and the timer's range ends
  std::string text = engine::Settings::GetOr("websocket_idle_timeout", "");
  if (text.empty()) return fallback;
  try {
    size_t used = 0;
    double v = std::stod(text, &used);
    // Text after the number is refused: "30s" parses as 30 but uses 2 of 3 characters. NaN fails
    // the comparisons, and what stod throws ends at the same warning and fallback.
    if (used == text.size() && v > 0 && v <= longest) return v;
  } catch (const std::exception&) {
  }
  engine::Debug::LogWarning("websocket_idle_timeout is not a number of seconds above 0 and at most 86400: " + text + "; using 30");
  return fallback;
}

}  // namespace

WebSocketOptions WebSocketOptions::FromSettings() {
  WebSocketOptions o;
  o.idleTimeoutSeconds = IdleTimeoutSetting();
  o.extraCaFile = engine::ExtraCaFile();
  return o;
}

WebSocketConnection::WebSocketConnection(const std::string& url)
    : url_(url), session_(WebSocketSession::Make(ParseOrThrow(url), WebSocketOptions::FromSettings())) {}

WebSocketConnection::~WebSocketConnection() {
  // Events still queued for this session are skipped once it has no owner, so none reaches the
  // destroyed object.
  session_->owner = nullptr;
  if (state_ == State::Connecting || state_ == State::Open) {
    boost::asio::post(NetIo::Context(), [s = session_] { s->Close(1000); });
  }
}

void WebSocketConnection::Open() {
  if (state_ != State::New) return;
  state_ = State::Connecting;
  session_->owner = this;
  WebSocketDispatch::Get().EnsureService();
  boost::asio::post(NetIo::Context(), [s = session_] { s->Start(); });
}

void WebSocketConnection::Send(std::vector<std::uint8_t> data) {
  // The state turns Open only when Raise handles the opened event, so data sent straight after
  // Open() is dropped.
  if (state_ != State::Open) return;
  boost::asio::post(NetIo::Context(), [s = session_, d = std::move(data)]() mutable { s->Send(std::move(d)); });
}

void WebSocketConnection::Close(std::uint16_t code) {
  if (state_ != State::Connecting && state_ != State::Open) return;
  // Set before the post, so an opened event already queued finds the state changed and is not
  // raised.
  state_ = State::Closing;
  WebSocketDispatch::Get().EnsureService();
  boost::asio::post(NetIo::Context(), [s = session_, code] { s->Close(code); });
}

void WebSocketConnection::Raise(const WebSocketEvent& ev) {
  using Kind = WebSocketEvent::Kind;
  switch (ev.kind) {
    case Kind::Open: {
      if (state_ != State::Connecting) return;  // closed meanwhile
      state_ = State::Open;
      // The handler runs from a copy because it may destroy this connection, and the member
      // function object with it.
      auto h = OnOpen;
      if (h) h(*this);
      return;
    }
    case Kind::Binary: {
      // Only while open: once Close has been called no message is raised, not even the rest of
      // those that arrived in the same frame.
      if (state_ != State::Open) return;
      auto h = OnBinary;
      if (h) h(*this, ev.data);
      return;
    }
    case Kind::Closed: {
      // Accepted in any state, so a closed event that follows an error is still raised.
      state_ = State::Done;
      auto h = OnClosed;
      if (h) h(*this, ev.code, ev.text);
      return;
    }
    case Kind::Error: {
      state_ = State::Done;
      auto h = OnError;
      std::runtime_error error(ev.text);
      if (h) h(*this, ev.hasError ? &error : nullptr);
      return;
    }
  }
}
