#include "net/net_io.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <boost/asio/executor_work_guard.hpp>

#include "engine/core/console.h"

namespace {
struct State {
  // Never destroyed: sockets held by objects that outlive main may still refer to it at exit.
  boost::asio::io_context io{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard{io.get_executor()};
  std::thread thread;
};

State* g_state = nullptr;

void Run(State* s) {
  for (;;) {
    try {
      s->io.run();
      OPENSSL_thread_stop();  // the TLS library's per-thread state of this thread
      return;
    } catch (const std::exception& e) {
      // A handler of a channel event threw on the network thread; the thread keeps serving.
      engine::Debug::LogError(std::string("network thread: ") + e.what());
    } catch (...) {
      engine::Debug::LogError("network thread: unknown exception");
    }
  }
}

void StopAtExit() {
  g_state->guard.reset();
  g_state->io.stop();
  if (g_state->thread.joinable()) g_state->thread.join();
}

State* Get() {
  static State* s = [] {
    // The TLS library cleans up at exit too; initialised first, it does so after this thread has
    // been stopped and has given back its per-thread state.
    OPENSSL_init_ssl(0, nullptr);
    auto* st = new State;
    g_state = st;
    st->thread = std::thread(Run, st);
    std::atexit(StopAtExit);
    return st;
  }();
  return s;
}
}  // namespace

boost::asio::io_context& NetIo::Context() { return Get()->io; }

bool NetIo::OnNetworkThread() { return Get()->thread.get_id() == std::this_thread::get_id(); }
