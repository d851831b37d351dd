/*
 * Adapts one WebSocket connection to the channel's events. ConnectSocket makes the connection and
 * points its callbacks at the private handlers, which log and then raise the matching public
 * event. Sending and closing go the other way through the same pointer, which stays null until a
 * first ConnectSocket gets past the URL check.
 */
#include "net/web_socket_for_vexa.h"

#include <utility>

#include "engine/core/console.h"

WebSocketForVexa::WebSocketForVexa() = default;

WebSocketForVexa::~WebSocketForVexa() = default;

void WebSocketForVexa::ConnectSocket(const std::string& url) {
  // A URL that does not parse throws here, before webSocket is touched.
  auto connection = std::make_unique<WebSocketConnection>(url);
  webSocket = std::move(connection);
  engine::Debug::Log("websocket connect: " + url);
  // The callbacks are set before Open, so no event can find them missing.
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
  // Listeners of OnSocketRecieve never get an empty buffer.
  if (data.empty()) return;
  OnSocketRecieve.Raise(data);
}

void WebSocketForVexa::OnClosed(WebSocketConnection& ws, std::uint16_t code, const std::string& message) {
  engine::Debug::Log("websocket close: " + std::to_string(code) + " " + message);
  OnSocketClosed.Raise(&ws, code);
}

void WebSocketForVexa::OnError(WebSocketConnection& ws, const std::exception* error) {
  // The exception may be null, so it is tested before what() is read.
  engine::Debug::Log(error ? "websocket error: " + std::string(error->what()) : std::string("websocket error: ex null"));
  OnSocketError.Raise(&ws, error);
}
