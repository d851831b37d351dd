// Real peers on loopback for the HTTP tests: an HTTP(S) server (cpp-httplib), a TCP listener that
// accepts and never answers, a port that refuses, a self-signed certificate made at test time, and
// the shared bounded stepping at a pace that lets the network work between frames.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/web/web_request.h"
#include "tests/support/step_until.h"

namespace loopback {

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("qv-web-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A self-signed certificate for IP 127.0.0.1 (and CN 127.0.0.1), with its key, in PEM files.
struct SelfSignedCert {
  TempFolder folder;
  std::string certPath = folder.file("cert.pem");
  std::string keyPath = folder.file("key.pem");
  SelfSignedCert() {
    const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
                            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                            keyPath + "' -out '" + certPath + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
  }
  // The certificate in DER form, as a TLS peer sends it.
  std::vector<uint8_t> Der() const {
    const std::string derPath = folder.file("cert.der");
    const std::string cmd = "openssl x509 -in '" + certPath + "' -outform DER -out '" + derPath + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not convert the test certificate");
    std::string bytes = ReadAll(derPath);
    return {bytes.begin(), bytes.end()};
  }
};

// An HTTP or HTTPS server on an ephemeral loopback port, serving on its own threads.
class Server {
 public:
  Server() : server_(std::make_unique<httplib::Server>()) { Configure(); }
  explicit Server(const SelfSignedCert& cert)
      : server_(std::make_unique<httplib::SSLServer>(cert.certPath.c_str(), cert.keyPath.c_str())), tls_(true) {
    if (!server_->is_valid()) throw std::runtime_error("the TLS test server could not load its certificate");
    Configure();
  }
  ~Server() { Stop(); }

  httplib::Server& http() { return *server_; }
  // Binds and starts serving; handlers are registered before.
  void Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind a port");
    // The library listens with an accept queue of 5: with more clients connecting at once, the
    // kernel drops their handshakes and they wait for its retransmissions, seconds apart.
    if (listenFd_ >= 0) ::listen(listenFd_, 1024);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a server that is already running: wait for it (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the test server did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Stop() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Configure() {
    server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_->set_socket_options([this](int fd) {
      httplib::default_socket_options(fd);
      listenFd_ = fd;
    });
    server_->set_keep_alive_max_count(100000);
    // Idle client connections end quickly, so that stopping the server does not wait for them.
    server_->set_keep_alive_timeout(1);
  }
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  int listenFd_ = -1;
  std::thread thread_;
};

// Accepts connections and never answers on its own. Counts connections and requests, notices when
// clients hang up, and can answer every connection at once when told to.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 1024) != 0)  // room for every client of a test at once
      throw std::runtime_error("the silent server could not listen");
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~SilentServer() {
    stop_ = true;
    thread_.join();
    for (int c : clients_) close(c);
    close(fd_);
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int accepted() const { return accepted_; }
  int hungUp() const { return hungUp_; }
  // Connections on which request bytes have arrived.
  int received() const { return received_; }
  // Writes `reply` to every open connection from the calling thread; when it returns, the bytes
  // wait in the clients' receive queues.
  void AnswerAll(const std::string& reply) {
    std::lock_guard lock(mu_);
    for (int c : clients_) {
      size_t sent = 0;
      while (sent < reply.size()) {
        ssize_t n = send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
    }
  }

 private:
  void Run() {
    std::vector<int> talked;  // connections that have sent request bytes
    while (!stop_) {
      std::vector<pollfd> fds{{fd_, POLLIN, 0}};
      {
        std::lock_guard lock(mu_);
        for (int c : clients_) fds.push_back({c, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      std::lock_guard lock(mu_);
      if (fds[0].revents & POLLIN) {
        int c = accept(fd_, nullptr, nullptr);
        if (c >= 0) {
          clients_.push_back(c);
          ++accepted_;
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        ssize_t n = recv(fds[i].fd, buf, sizeof buf, 0);  // the request is read and ignored
        if (n > 0 && std::find(talked.begin(), talked.end(), fds[i].fd) == talked.end()) {
          talked.push_back(fds[i].fd);
          ++received_;
        }
        if (n <= 0) {
          close(fds[i].fd);
          clients_.erase(std::find(clients_.begin(), clients_.end(), fds[i].fd));
          std::erase(talked, fds[i].fd);
          ++hungUp_;
        }
      }
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::mutex mu_;
  std::vector<int> clients_;  // guarded by mu_
  std::atomic<int> accepted_{0};
  std::atomic<int> received_{0};
  std::atomic<int> hungUp_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A loopback port with nobody listening.
inline int RefusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// The pacing of the HTTP suites: frames of 20 ms, each after a wait for network activity of at most
// 20 ms, for at most `seconds` of real time.
inline test_support::Stepping Network(double seconds = 10.0) {
  test_support::Stepping how;
  how.dt = 0.02f;
  how.limit = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  how.between = [] { engine::WebRequest::WaitForActivity(20); };
  return how;
}

// The shared StepUntil at the HTTP suites' pacing.
inline bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
  return test_support::StepUntil(done, Network(seconds));
}

// Descriptors this process has open now.
inline int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Steps a few frames of the HTTP suites' length (lets cancellations and completions be processed).
inline void StepFrames(int n) { test_support::StepFrames(n, 0.02f); }

}  // namespace loopback

namespace loopback {

// What a recording server saw of one request.
struct Seen {
  std::string method, target, path, body, contentType;
};

// A server that records every request and answers each with the reply function (200 "{}" unless
// set otherwise).
class RecordingServer {
 public:
  using ReplyFn = std::function<void(const httplib::Request&, httplib::Response&)>;
  RecordingServer() { Init(); }
  explicit RecordingServer(const SelfSignedCert& cert) : server_(cert) { Init(); }

  void SetReply(ReplyFn fn) {
    std::lock_guard lock(mu_);
    reply_ = std::move(fn);
  }
  std::vector<Seen> seen() const {
    std::lock_guard lock(mu_);
    return seen_;
  }
  size_t count() const {
    std::lock_guard lock(mu_);
    return seen_.size();
  }
  std::string url(const std::string& path) const { return server_.url(path); }
  int port() const { return server_.port(); }

 private:
  void Init() {
    auto handler = [this](const httplib::Request& rq, httplib::Response& rs) {
      ReplyFn reply;
      {
        std::lock_guard lock(mu_);
        seen_.push_back({rq.method, rq.target, rq.path, rq.body, rq.get_header_value("Content-Type")});
        reply = reply_;
      }
      if (reply) reply(rq, rs);
      else rs.set_content("{}", "application/json");
    };
    server_.http().Get(".*", handler);
    server_.http().Post(".*", handler);
    server_.Start();
  }
  mutable std::mutex mu_;
  std::vector<Seen> seen_;
  ReplyFn reply_;
  // Last, so that it is destroyed first: its workers stop before the records they write go away.
  Server server_;
};

}  // namespace loopback
