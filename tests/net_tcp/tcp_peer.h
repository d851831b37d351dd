// A plain blocking TCP peer on loopback for the TCP client tests, written on POSIX sockets so that it
// shares nothing with the client under test. Every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/post.hpp>

#include "net/net_io.h"
#include "tests/support/step_until.h"

namespace tcp_test {

using test_support::WaitUntil;

// Waits until the network thread has run what was posted to it so far (a destroyed client's close,
// which lets go of its state); false when it did not in time.
inline bool SettleNetworkThread() {
  auto ran = std::make_shared<std::promise<void>>();
  std::future<void> done = ran->get_future();
  boost::asio::post(NetIo::Context(), [ran] { ran->set_value(); });
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

class TcpPeer {
 public:
  // Listens on 127.0.0.1 at an ephemeral port. A receive buffer size, when given, is set on the
  // listening socket so that accepted connections inherit it.
  explicit TcpPeer(int recvBuffer = 0) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0) throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (recvBuffer > 0) ::setsockopt(listen_, SOL_SOCKET, SO_RCVBUF, &recvBuffer, sizeof recvBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    if (::listen(listen_, 8) != 0) throw std::runtime_error("listen");
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~TcpPeer() {
    CloseConnection();
    ::close(listen_);
  }
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  int port() const { return port_; }

  // Takes the next connection; false when none came in time. An earlier connection is closed.
  bool Accept(int timeoutMs = 10000) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) return false;
    CloseConnection();
    conn_ = fd;
    int one = 1;
    ::setsockopt(conn_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
  }

  // Writes all of `bytes` in one call sequence (the kernel may still split them).
  void Write(const std::vector<std::uint8_t>& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      ssize_t n = ::send(conn_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("peer write failed");
      off += static_cast<size_t>(n);
    }
  }

  // Reads exactly `count` bytes, or what came before the time ran out or the stream ended.
  std::vector<std::uint8_t> Read(size_t count, int timeoutMs = 10000) {
    std::vector<std::uint8_t> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t buf[65536];
    while (out.size() < count) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      end - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0) break;
      pollfd p{conn_, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) break;
      ssize_t n = ::recv(conn_, buf, std::min(sizeof buf, count - out.size()), 0);
      if (n <= 0) break;
      out.insert(out.end(), buf, buf + n);
    }
    return out;
  }

  // Whatever has arrived within `timeoutMs` (empty when nothing did or the stream has ended).
  std::vector<std::uint8_t> ReadSome(int timeoutMs) {
    pollfd p{conn_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return {};
    std::vector<std::uint8_t> out(65536);
    ssize_t n = ::recv(conn_, out.data(), out.size(), 0);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  }

  // True when the client has closed its side (the next read sees the end of the stream).
  bool WaitForClientClose(int timeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t buf[4096];
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      end - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0) return false;
      pollfd p{conn_, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) return false;
      ssize_t n = ::recv(conn_, buf, sizeof buf, 0);
      if (n <= 0) return true;
    }
  }

  void CloseConnection() {
    if (conn_ >= 0) ::close(conn_);
    conn_ = -1;
  }

  // A port on loopback that nobody listens on (bound, then released).
  static int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

 private:
  int listen_ = -1;
  int conn_ = -1;
  int port_ = 0;
};

// A packet of the TCP format: command id and total length (little-endian), then `body`.
inline std::vector<std::uint8_t> Header(std::int32_t id, std::int32_t total);

inline std::vector<std::uint8_t> Packet(std::int32_t id, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> out = Header(id, static_cast<std::int32_t>(8 + body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A header alone, with any total length (for framing errors).
inline std::vector<std::uint8_t> Header(std::int32_t id, std::int32_t total) {
  std::vector<std::uint8_t> out(8);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(id) >> (8 * i));
    out[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(total) >> (8 * i));
  }
  return out;
}

inline void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace tcp_test
