#include "engine/assets/bundle_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/guarded_call.h"

namespace engine {

namespace {

class Worker {
 public:
  Worker() {
    // The engine's loop state must outlive this thread, whose jobs post to it; touching it first
    // makes it constructed before (so destroyed after) this object, and on the main thread.
    Engine::isMainThread();
    thread_ = std::thread([this] { Loop(); });
  }
  // Jobs still queued at exit are dropped; the one running finishes first.
  ~Worker() {
    {
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void Push(std::function<void()> job) {
    {
      std::lock_guard lock(mu_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mu_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Jobs report their own failures; this only keeps a stray throw from ending the process.
      GuardedCall("a bundle worker job", job);
    }
  }

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

void BundleWorker::Run(std::function<void()> job) {
  static Worker worker;
  worker.Push(std::move(job));
}

}  // namespace engine
