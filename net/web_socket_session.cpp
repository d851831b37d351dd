#include "net/web_socket_session.h"

#include <exception>

#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "engine/web/trust_anchors.h"

namespace {

double IdleTimeoutSetting() {
  constexpr double fallback = WebSocketOptions::DefaultIdleTimeout;
  constexpr double longest = 24 * 60 * 60;  // beyond a day it is a typing error, and the timer's range ends
  std::string text = engine::Settings::GetOr("websocket_idle_timeout", "");
  if (text.empty()) return fallback;
  try {
    size_t used = 0;
    double v = std::stod(text, &used);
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

std::shared_ptr<WebSocketSession> WebSocketSession::Make(WebSocketUrl url, WebSocketOptions options) {
  if (url.tls) return MakeTlsWebSocketSession(std::move(url), std::move(options));
  return MakePlainWebSocketSession(std::move(url), std::move(options));
}
