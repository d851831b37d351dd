// WebSocket URLs as the hot-update logic may pass them. Whatever parses must come apart into parts
// that are safe to put in a request line and a Host header, and must parse again, rebuilt from its
// parts, to the very same parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/web_socket_url.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Printable(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<WebSocketUrl> url = ParseWebSocketUrl(text);
  if (!url) return 0;
  Check(!url->host.empty() && Printable(url->host) && url->host.find_first_of("/?#@[]") == std::string::npos);
  Check(!url->port.empty() && url->port[0] != '0' && url->port.size() <= 5);
  const int port = std::stoi(url->port);
  Check(port >= 1 && port <= 65535);
  Check(!url->target.empty() && url->target[0] == '/' && Printable(url->target) &&
        url->target.find('#') == std::string::npos);
  Check(Printable(url->hostHeader));
  const bool v6 = url->host.find(':') != std::string::npos;
  Check(!v6 || url->hostIsAddress);

  const std::string rebuilt = std::string(url->tls ? "wss://" : "ws://") + (v6 ? "[" + url->host + "]" : url->host) +
                              ":" + url->port + url->target;
  std::optional<WebSocketUrl> again = ParseWebSocketUrl(rebuilt);
  Check(again.has_value() && *again == *url);
  return 0;
}
