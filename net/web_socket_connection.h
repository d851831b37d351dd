// The WebSocket client: one connection to a ws:// or wss:// URL, binary messages out, and opened,
// binary-message, closed and error events. The network work runs on the network thread
// (WebSocketSession); the events are raised on the main thread from the engine's frame update, in
// the order they happened (WebSocketDispatch).
//
// TLS verifies the peer and its host name against the shell's trust anchors (the system's store and
// the file the setting "extra_ca_file" names). An open connection sends keep-alive pings; a peer
// that answers nothing for "websocket_idle_timeout" seconds (30 by default) ends the connection with
// an error event followed by a closed event with code 1006.
//
//   WebSocketConnection c("wss://host:8444/ws");
//   c.OnOpen = [](WebSocketConnection& ws) { ws.Send({1, 2, 3}); };
//   c.OnBinary = [](WebSocketConnection&, const std::vector<std::uint8_t>& m) { ... };
//   c.Open();
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WebSocketSession;
struct WebSocketEvent;

class WebSocketConnection {
 public:
  // Close code of a connection that ended without a closing handshake.
  static constexpr std::uint16_t AbnormalClosure = 1006;

  // Parses `url` (ws or wss, a host, an optional port, path and query; see web_socket_url.h) and
  // reads the connection's settings; throws std::invalid_argument for a URL that does not parse.
  // Nothing is opened yet.
  explicit WebSocketConnection(const std::string& url);
  // Closes the connection; no event of it is raised any more.
  ~WebSocketConnection();
  WebSocketConnection(const WebSocketConnection&) = delete;
  WebSocketConnection& operator=(const WebSocketConnection&) = delete;

  // Starts connecting: resolve, TCP connect, TLS handshake for wss, WebSocket handshake.
  void Open();
  // Sends one binary message; dropped unless the connection is open.
  void Send(std::vector<std::uint8_t> data);
  // Starts the closing handshake (or abandons a connection still being made); the closed event
  // follows, and no message event comes any more, not even one already received. Nothing happens
  // once the connection has closed or failed.
  void Close(std::uint16_t code = 1000);
  // Opened and neither closed nor being closed, as the main thread has seen it.
  bool IsOpen() const { return state_ == State::Open; }
  const std::string& Url() const { return url_; }

  // Raised on the main thread. A handler may destroy the connection.
  std::function<void(WebSocketConnection&)> OnOpen;
  std::function<void(WebSocketConnection&, const std::vector<std::uint8_t>&)> OnBinary;
  // Close code and reason of the closing handshake.
  std::function<void(WebSocketConnection&, std::uint16_t, const std::string&)> OnClosed;
  // The failure, or null when the server answered the handshake with something other than an
  // upgrade (there is no exception to give then).
  std::function<void(WebSocketConnection&, const std::exception*)> OnError;

 private:
  enum class State { New, Connecting, Open, Closing, Done };
  friend class WebSocketDispatch;

  // Main thread: raises one event; the handler may destroy this object, so nothing of it is
  // touched after the handler has run.
  void Raise(const WebSocketEvent& ev);

  std::string url_;
  State state_ = State::New;
  std::shared_ptr<WebSocketSession> session_;
};
