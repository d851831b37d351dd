// The network side of the script debugger: a Boost.Asio thread that listens on 127.0.0.1 only,
// serves one client at a time (a new one replaces the old), cuts its byte stream into Debug Adapter
// Protocol messages and writes the messages handed to it. It never touches the interpreter: every
// message goes to `onMessage`.
//
// Loopback only on purpose: a script debugger reads and steers the game's logic, so it is never
// reachable from another machine (the client runs on the same machine or reaches it over a tunnel).
//
//   DapServer server({.onMessage = ..., .onClose = ...});
//   server.Start(56000);                  // throws std::runtime_error when it cannot listen
//   server.Send(session, response);       // any thread; stamped with the next "seq"
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace engine {

class DapServer {
 public:
  struct Handlers {
    // A whole message (a JSON object) of client `session`; called on the network thread.
    std::function<void(int session, nlohmann::json message)> onMessage;
    // Client `session` has gone (closed, broken, or sent a bad frame); called on the network thread.
    std::function<void(int session)> onClose;
  };

  explicit DapServer(Handlers handlers);
  ~DapServer();
  DapServer(const DapServer&) = delete;
  DapServer& operator=(const DapServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port) and starts the network thread.
  void Start(uint16_t port);
  // Closes the client and the listener and joins the thread; safe to call twice.
  void Stop();
  bool running() const;
  // The port listened on (0 before Start).
  uint16_t port() const;

  // Thread-safe: queues `message` for client `session`; dropped when that client has gone.
  void Send(int session, nlohmann::json message);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
