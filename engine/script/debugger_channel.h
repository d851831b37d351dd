// The one hand-over between the script debugger's network thread and the main thread: a monitor
// holding the client's requests in arrival order. The network thread pushes; the main thread takes
// them between script calls, or waits for them while the game is stopped at a breakpoint.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

struct DebuggerRequest {
  int session = 0;
  // The request; null when the client has gone.
  nlohmann::json message;
};

class DebuggerChannel {
 public:
  void Push(DebuggerRequest request);
  std::optional<DebuggerRequest> TryPop();
  // Blocks until a request is there.
  DebuggerRequest WaitPop();
  // Whether requests wait; cheap enough to ask before every script call.
  bool waiting() const { return waiting_.load(std::memory_order_acquire); }

  // Set by the network thread the moment a pause arrives, so that a running script stops at its
  // next line without waiting for the main thread to take the request.
  std::atomic<bool> pauseRequested{false};

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<DebuggerRequest> queue_;
  std::atomic<bool> waiting_{false};
};

}  // namespace engine
