// Starts the Python WebSocket peer (ws_peer.py on python3-websockets) for one test suite. The peer
// lives as long as this object: it ends when its standard input is closed, which also happens when
// the test process ends for any reason, and it has a lifetime of its own as a last bound.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this; it hands the test's environment on to the peer.
extern char** environ;

namespace ws_test {

class WsPeer {
 public:
  // Returns only once the peer has reported its port, so a test can connect at once. Passing a
  // certificate does not change Url: call SetTls(true) as well to get wss.
  explicit WsPeer(const std::string& cert = "", const std::string& key = "") {
    int in[2], out[2];
    // Close-on-exec keeps the peer from inheriting our end of its standard input; holding that, it
    // would never see the input close. The copies made by dup2 as 0 and 1 do not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::string script = std::string(QV_SOURCE_DIR) + "/tests/net_ws/ws_peer.py";
    std::vector<std::string> args{"/usr/bin/python3", script, "--lifetime", "300"};
    if (!cert.empty()) {
      args.insert(args.end(), {"--cert", cert, "--key", key});
    }
    // The pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (rc != 0) throw std::runtime_error("cannot start /usr/bin/python3");
    port_ = ReadPort();
  }

  ~WsPeer() {
    ::close(stdin_);  // the peer's signal to end
    bool ended = false;
    // Waits up to 500 times 10 ms, about five seconds, before killing the peer; either way it is
    // reaped and leaves no zombie.
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(stdout_);
  }

  // A copy would close the same descriptors and wait for the same process a second time.
  WsPeer(const WsPeer&) = delete;
  WsPeer& operator=(const WsPeer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return (tls_ ? "wss://" : "ws://") + host + ":" + std::to_string(port_) + path;
  }
  void SetTls(bool tls) { tls_ = tls; }

 private:
  // Collects output until a newline, since a pipe may deliver the line in pieces. "PORT 40123"
  // gives 40123.
  int ReadPort() {
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
      // The time left is worked out anew each round, so the 20 seconds bound the whole wait and
      // not each read.
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      pollfd p{stdout_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, left) <= 0) throw std::runtime_error("the WebSocket peer did not start");
      char buf[256];
      ssize_t n = ::read(stdout_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("the WebSocket peer ended before it was ready");
      line.append(buf, static_cast<size_t>(n));
    }
    if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("unexpected output of the WebSocket peer: " + line);
    return std::stoi(line.substr(5));
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int port_ = 0;
  bool tls_ = false;
};

}  // namespace ws_test
