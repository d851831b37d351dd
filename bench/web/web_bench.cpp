// 1,000 GETs of 1 KiB on loopback with 50 in flight: through the request layer while engine frames
// are stepped as fast as they go, against libcurl's multi loop alone with the same transfer options.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/web/web_request.h"

namespace {

constexpr int kRequests = 1000;
// Both clients start this many requests at once and then one more per completion, so the number in
// flight holds until all kRequests have been started.
constexpr int kInFlight = 50;

// The loopback server both sides talk to: one thread, non-blocking sockets on epoll, HTTP/1.1
// keep-alive, a fixed 1 KiB reply to every request. Kept this small so that the measurement is of
// the clients.
class BenchServer {
 public:
  BenchServer() {
    // Non-blocking, so that the accept loop in Run ends with an error once no connection is
    // waiting, instead of stalling the only server thread.
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 256) != 0)
      throw std::runtime_error("the bench server could not listen");
    socklen_t len = sizeof a;
    // The address was bound with port 0, which lets the kernel pick a free one; it has to be read
    // back before url() can name it.
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The connection stays open after a reply, so Content-Length is what tells the client where
    // the body ends. It must match the body below and the 1024 that both benchmarks check.
    reply_ = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1024\r\n\r\n" +
             std::string(1024, 'q');
    epoll_ = epoll_create1(0);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listen_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
    // Started last: Run uses the sockets, the epoll descriptor and the reply without a lock, so
    // they must be complete by now.
    thread_ = std::thread([this] { Run(); });
  }
  ~BenchServer() {
    // Run sees the flag after its current wait, which lasts 50 ms at most. The join must come
    // before the closing, because until then the thread still uses the descriptors and pending_.
    stop_ = true;
    thread_.join();
    for (auto& [fd, buf] : pending_) close(fd);
    close(epoll_);
    close(listen_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/k"; }

 private:
  void Run() {
    epoll_event events[128];
    while (!stop_) {
      int n = epoll_wait(epoll_, events, 128, 50);
      for (int i = 0; i < n; ++i) {
        int fd = events[i].data.fd;
        if (fd == listen_) {
          for (int c; (c = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = c;
            epoll_ctl(epoll_, EPOLL_CTL_ADD, c, &ev);
            // Creates an empty buffer at once, so the destructor also closes a connection that
            // never sent anything.
            pending_[c];
          }
          continue;
        }
        Serve(fd);
      }
    }
  }
  // Answers every complete request head received on the connection; closes it at end of stream.
  void Serve(int fd) {
    // Keeps an incomplete request head between calls, so a head split over several reads is
    // answered once its end arrives.
    std::string& buf = pending_[fd];
    char chunk[4096];
    for (;;) {
      ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got > 0) {
        buf.append(chunk, static_cast<size_t>(got));
        continue;
      }
      // errno means something only when recv returned -1, hence the test for 0 first. The erase
      // destroys the string buf refers to, so the function must return without touching it again.
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        close(fd);
        pending_.erase(fd);
        return;
      }
      break;
    }
    // A GET has no body, so the blank line ends the request. Two heads received together get two
    // replies, in order.
    for (size_t end; (end = buf.find("\r\n\r\n")) != std::string::npos;) {
      buf.erase(0, end + 4);
      // Replies are small: loopback takes them whole (the client reads as it goes).
      for (size_t sent = 0; sent < reply_.size();) {
        // A partial send continues from the offset reached, and a full socket buffer is simply
        // tried again. MSG_NOSIGNAL turns a closed peer into an error return rather than a SIGPIPE
        // that would end the program.
        ssize_t n = send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN) return;
      }
    }
  }
  int listen_ = -1;
  int epoll_ = -1;
  int port_ = 0;
  std::string reply_;
  std::map<int, std::string> pending_;  // server thread only
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Built at the first call and shared by both benchmarks, so they talk to the same server; it is
// stopped at program exit.
BenchServer& Server() {
  static BenchServer s;
  return s;
}

void EngineRequests(benchmark::State& state) {
  const std::string url = Server().url();
  for (auto _ : state) {
    int started = 0, done = 0, failed = 0;
    // The callbacks hold references to this function object and to the counters, so an iteration
    // may end only when done reaches kRequests. As started never passes that number, no request is
    // then outstanding.
    std::function<void()> startOne = [&] {
      ++started;
      engine::WebRequest::Get(url)->Send([&](const std::shared_ptr<engine::WebRequest>& r) {
        ++done;
        failed += r->result() != engine::WebResult::Success || r->text().size() != 1024;
        if (started < kRequests) startOne();
      });
    };
    for (int i = 0; i < kInFlight; ++i) startOne();
    while (done < kRequests) engine::Engine::Step(0.0f);
    if (failed) state.SkipWithError("some requests failed");
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

// What one transfer writes to. It lives on the heap because libcurl keeps pointers to its members
// until the handle is cleaned up.
struct BareTransfer {
  std::string body;
  std::string headers;
  char error[CURL_ERROR_SIZE] = {};
};

// Serves both body and headers. It must return the full byte count, since libcurl takes any other
// number as a write error and fails the transfer.
size_t Append(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

void BareCurlMulti(benchmark::State& state) {
  const std::string url = Server().url();
  // Lives across all iterations, so connections left open by one can be reused by the next.
  CURLM* multi = curl_multi_init();
  // A name with no value makes libcurl leave that header out. All the handles share this list, so
  // it is freed only after the last transfer.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  auto add = [&](CURLM* m) {
    auto* t = new BareTransfer;
    CURL* e = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Append);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t->headers);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    curl_multi_add_handle(m, e);
  };
  for (auto _ : state) {
    int started = 0, done = 0, failed = 0;
    for (; started < kInFlight; ++started) add(multi);
    while (done < kRequests) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
        if (m->msg != CURLMSG_DONE) continue;
        BareTransfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        failed += m->data.result != CURLE_OK || t->body.size() != 1024;
        // Copied because removing the handle invalidates the message m; the result is read above
        // for the same reason. The BareTransfer goes last, after the handle that points into it.
        CURL* e = m->easy_handle;
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        delete t;
        ++done;
        if (started < kRequests) {
          add(multi);
          ++started;
        }
      }
      // Sleeps until a socket is ready or 100 ms pass. It is skipped after the last completion,
      // when there is nothing left to wait for.
      if (done < kRequests) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    if (failed) state.SkipWithError("some requests failed");
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
  curl_slist_free_all(headers);
  curl_multi_cleanup(multi);
}

BENCHMARK(BareCurlMulti)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(EngineRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
