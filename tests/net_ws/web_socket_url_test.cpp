// WebSocket URLs: what the client connects to for each accepted URL, and what it refuses.
#include <gtest/gtest.h>

#include <stdexcept>

#include "net/web_socket_connection.h"
#include "net/web_socket_url.h"

namespace {

struct Good {
  const char* url;
  WebSocketUrl want;
};

TEST(WebSocketUrl, AcceptedUrlsTakenApart) {
  const Good cases[] = {
      {"ws://127.0.0.1:1/", {false, "127.0.0.1", "1", "/", "127.0.0.1:1", true}},
      {"ws://localhost", {false, "localhost", "80", "/", "localhost", false}},
      {"WSS://example.com/a/b?c=d", {true, "example.com", "443", "/a/b?c=d", "example.com", false}},
      {"ws://[::1]:80/x", {false, "::1", "80", "/x", "[::1]", true}},
      {"wss://[2001:db8::7]/", {true, "2001:db8::7", "443", "/", "[2001:db8::7]", true}},
      {"ws://host?x=1", {false, "host", "80", "/?x=1", "host", false}},
      {"wss://h:65535", {true, "h", "65535", "/", "h:65535", false}},
      {"ws://h:0080/", {false, "h", "80", "/", "h", false}},  // the default port, written long
      {"wss://h:80/", {true, "h", "80", "/", "h:80", false}},  // not the default of wss
      {"ws://999.1.1.1/", {false, "999.1.1.1", "80", "/", "999.1.1.1", false}},  // a name, to the resolver
  };
  for (const Good& c : cases) {
    SCOPED_TRACE(c.url);
    std::optional<WebSocketUrl> got = ParseWebSocketUrl(c.url);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->tls, c.want.tls);
    EXPECT_EQ(got->host, c.want.host);
    EXPECT_EQ(got->port, c.want.port);
    EXPECT_EQ(got->target, c.want.target);
    EXPECT_EQ(got->hostHeader, c.want.hostHeader);
    EXPECT_EQ(got->hostIsAddress, c.want.hostIsAddress);
    EXPECT_NO_THROW(WebSocketConnection{c.url});
  }
}

TEST(WebSocketUrl, RefusedUrls) {
  for (const char* bad : {"", "not a url", "http://example.com/", "ws://", "ws://:80/", "ws://h:0/", "ws://h:65536/",
                          "ws://h:99999999999/", "ws://h:x/", "ws://h:/", "ws://h/#frag", "ws://user@h/",
                          "ws://[::1/", "ws://[notip]/", "ws://[127.0.0.1]/", "ws://[::1]x/", "ws://[::1]:/",
                          "ws://h /", "ws://a]b/", "ws://h/\r\nX-Injected: 1", "ws://h\t/",
                          // An IPv6 address needs its brackets; without them it is no host and port.
                          "ws://::1", "ws://::1/", "ws://h:1:2/"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseWebSocketUrl(bad).has_value());
    EXPECT_THROW(WebSocketConnection{bad}, std::invalid_argument);
  }
}

}  // namespace
