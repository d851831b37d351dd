// The WebSocket transport of the WebSocket command channel: WebSocketForVexa wraps one connection of
// the WebSocket client (web_socket_connection.h) for the channel. One binary WebSocket message is one
// codec message, so it needs no reassembly; the events are raised on the main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "net/channel_event.h"
#include "net/web_socket_connection.h"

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
