// The URL of a WebSocket connection, taken apart for the client: scheme (ws or wss), host, port and
// the request target. A pure function of its text (no sockets, no name lookup), so the decoders'
// library and the fuzz build can hold it.
//
//   std::optional<WebSocketUrl> u = ParseWebSocketUrl("wss://example.com:8444/ws?id=1");
//   // u->tls, u->host == "example.com", u->port == "8444", u->target == "/ws?id=1",
//   // u->hostHeader == "example.com:8444"
//
// Accepted: "ws://" or "wss://" (either case), then a host name or an IPv4 address or an IPv6
// address in brackets, an optional port from 1 to 65535, and an optional path and query. Refused:
// any other scheme, user information, a fragment, an empty host or port, a ':' in an unbracketed
// host, brackets around anything but an IPv6 address, and any space or control character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct WebSocketUrl {
  bool tls = false;
  std::string host;        // without the brackets of an IPv6 address
  std::string port;        // decimal digits, without leading zeros
  std::string target;      // path and query, "/" at least
  std::string hostHeader;  // host (bracketed for IPv6), with the port unless it is the scheme's default
  bool hostIsAddress = false;  // an IPv4 or IPv6 address rather than a name

  bool operator==(const WebSocketUrl&) const = default;
};

// Null when `url` is not a WebSocket URL as described above.
std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url);
