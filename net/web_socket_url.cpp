/*
 * Cuts the URL from left to right into views: scheme, then authority and tail, then host and port.
 * The first broken rule ends the parse with nullopt, so a partly filled result never gets out. The
 * host header is built last because it needs the final host, port and bracket state.
 */
#include "net/web_socket_url.h"

#include <arpa/inet.h>

#include <cctype>

namespace {

// Only the verdict of inet_pton counts; the parsed bytes are dropped. 16 bytes hold an IPv6
// address, the larger of the two families.
bool IsAddress(int family, const std::string& text) {
  unsigned char out[16];
  return ::inet_pton(family, text.c_str(), out) == 1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, hence the cast through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "80", "0443" -> "443"; null for anything but a number from 1 to 65535.
std::optional<std::string> ParsePort(std::string_view text) {
  // Five digits at most keep value under 100000, so it cannot overflow; "000443" is refused for
  // its length.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  // Printing the number drops leading zeros, so ":0443" compares equal to the default "443" below.
  return std::to_string(value);
}

}  // namespace

std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url) {
  // Spaces and control characters would end up in the request line or the Host header.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  const std::string scheme = Lower(url.substr(0, sep));
  WebSocketUrl out;
  std::string_view defaultPort;
  if (scheme == "ws") {
    defaultPort = "80";
  } else if (scheme == "wss") {
    out.tls = true;
    defaultPort = "443";
  } else {
    return std::nullopt;
  }

  const std::string_view rest = url.substr(sep + 3);
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  // substr(npos) would throw, so a URL that ends with its authority gets an empty tail.
  const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (tail.find('#') != std::string_view::npos) return std::nullopt;  // WebSocket URLs carry no fragment
  out.target = tail.empty() ? "/" : tail[0] == '?' ? "/" + std::string(tail) : std::string(tail);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;

  const bool bracketed = !authority.empty() && authority[0] == '[';
  std::string_view host;
  // Stays null without a ':', which selects the default port; "host:" gives an empty text instead,
  // which ParsePort refuses.
  std::optional<std::string_view> portText;
  if (bracketed) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // For "[::1]:90" close is 4, so the host is the three characters "::1" and after is ":90".
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else {
    // The first ':' ends the host: an IPv6 address without brackets leaves no host, or no port.
    const size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (host.empty() || host.find_first_of("[]") != std::string_view::npos) return std::nullopt;
  out.host = std::string(host);

  if (portText) {
    std::optional<std::string> port = ParsePort(*portText);
    if (!port) return std::nullopt;
    out.port = *port;
  } else {
    out.port = std::string(defaultPort);
  }

  if (bracketed) {
    if (!IsAddress(AF_INET6, out.host)) return std::nullopt;
    out.hostIsAddress = true;
  } else {
    out.hostIsAddress = IsAddress(AF_INET, out.host);
  }
  out.hostHeader = (bracketed ? "[" + out.host + "]" : out.host) + (out.port == defaultPort ? "" : ":" + out.port);
  return out;
}
