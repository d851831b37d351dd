// The WebSocket transport of the WebSocket command channel.
//
// WebSocketConnection is the WebSocket client: one connection to a ws:// or wss:// URL (TLS with the
// system's trusted certificates and the host name checked), binary messages out, and opened,
// binary-message, closed and error events. The network work runs on the network thread; the events
// are raised on the main thread from the engine's frame update, in the order they happened.
//
// WebSocketForVexa wraps one connection for the channel: one binary WebSocket message is one codec
// message, so it needs no reassembly.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/channel_event.h"

class WebSocketConnection {
 public:
  // Parses `url` (ws or wss, a host, an optional port, path and query); throws
  // std::invalid_argument for anything else. Nothing is opened yet.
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
  // follows. Nothing happens once the connection has closed or failed.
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

  struct Session;

 private:
  enum class State { New, Connecting, Open, Closing, Done };
  friend struct WsDispatch;

  std::string url_;
  State state_ = State::New;
  std::shared_ptr<Session> session_;
};

class WebSocketForVexa {
 public:
  WebSocketForVexa();
  // Closes the connection object, if any; none of its events reaches the wrapper's handlers.
  ~WebSocketForVexa();
  WebSocketForVexa(const WebSocketForVexa&) = delete;
  WebSocketForVexa& operator=(const WebSocketForVexa&) = delete;

  // Makes the connection object for `url`, subscribes to its events and opens it. Throws
  // std::invalid_argument for a URL that does not parse (no connection object is made then).
  void ConnectSocket(const std::string& url);
  // Sends `data` as one binary message when the connection is open, else drops it silently;
  // `code` serves only the log.
  void SendData(int code, std::vector<std::uint8_t> data);
  // A connection object exists and it is open.
  bool IsConnect() const;
  // Closes the connection object, if any.
  void Close();

  // Main thread. Each raises with the connection object it concerns.
  ChannelEvent<const std::vector<std::uint8_t>&> OnSocketRecieve;
  ChannelEvent<WebSocketConnection*, const std::exception*> OnSocketError;
  ChannelEvent<WebSocketConnection*, std::uint16_t> OnSocketClosed;
  ChannelEvent<WebSocketConnection*> OnSocketConected;

 private:
  void OnOpen(WebSocketConnection& ws);
  void OnBinary(WebSocketConnection& ws, const std::vector<std::uint8_t>& data);
  void OnClosed(WebSocketConnection& ws, std::uint16_t code, const std::string& message);
  void OnError(WebSocketConnection& ws, const std::exception* error);

  std::unique_ptr<WebSocketConnection> webSocket;
};
