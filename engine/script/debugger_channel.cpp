/*
 * Passes requests between threads through a queue under one mutex, with an atomic flag mirroring
 * whether the queue is empty so that the reader can check without locking.
 */
#include "engine/script/debugger_channel.h"

namespace engine {

void DebuggerChannel::Push(DebuggerRequest request) {
  {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(request));
    // Changed under the lock, as in both pops, so the flag cannot end up disagreeing with the
    // queue.
    waiting_.store(true, std::memory_order_release);
  }
  cv_.notify_one();
}

std::optional<DebuggerRequest> DebuggerChannel::TryPop() {
  std::lock_guard lock(mu_);
  if (queue_.empty()) return std::nullopt;
  DebuggerRequest r = std::move(queue_.front());
  queue_.pop_front();
  waiting_.store(!queue_.empty(), std::memory_order_release);
  return r;
}

DebuggerRequest DebuggerChannel::WaitPop() {
  std::unique_lock lock(mu_);
  // The predicate covers spurious wakeups and a request pushed before the wait began.
  cv_.wait(lock, [this] { return !queue_.empty(); });
  DebuggerRequest r = std::move(queue_.front());
  queue_.pop_front();
  waiting_.store(!queue_.empty(), std::memory_order_release);
  return r;
}

}  // namespace engine
