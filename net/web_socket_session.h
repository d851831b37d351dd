// The network side of one WebSocket connection: resolve, connect, TLS, handshake, reads and
// writes, keep-alive pings and the closing handshake, on the network thread. What happens is pushed
// to the main thread through WebSocketDispatch. The Boost.Beast code lives in web_socket_session.cpp
// alone, over either transport (web_socket_transport.h); nothing else includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/web_socket_dispatch.h"
#include "net/web_socket_url.h"

class WebSocketConnection;

// What a connection takes from the settings, read on the main thread when it is made.
struct WebSocketOptions {
  static constexpr double DefaultIdleTimeout = 30;
  double idleTimeoutSeconds = DefaultIdleTimeout;  // "websocket_idle_timeout"
  std::string extraCaFile;         // "extra_ca_file", resolved; "" for none

  static WebSocketOptions FromSettings();
};

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  // A session over the URL's transport; nothing is started.
  static std::shared_ptr<WebSocketSession> Make(WebSocketUrl url, WebSocketOptions options);
  virtual ~WebSocketSession() = default;

  // Main thread only: the connection object the events go to; null once it is gone.
  WebSocketConnection* owner = nullptr;

  // Network thread only, from here on.
  virtual void Start() = 0;
  virtual void Send(std::vector<std::uint8_t> data) = 0;
  virtual void Close(std::uint16_t code) = 0;

 protected:
  WebSocketSession(WebSocketUrl u, WebSocketOptions o) : url(std::move(u)), options(std::move(o)) {}

  void Push(WebSocketEvent ev) { WebSocketDispatch::Get().Push(weak_from_this(), std::move(ev)); }
  // The closed or error event: the last one of a connection.
  void Finish(WebSocketEvent ev) {
    if (finished) return;
    finished = true;
    Push(std::move(ev));
  }

  const WebSocketUrl url;
  const WebSocketOptions options;
  bool finished = false;
};
