// The one thread that reads bundle files and their assets off the main thread. Jobs run in the
// order they were given; a job hands its result back with Engine::PostToMainThread.
#pragma once

#include <functional>

namespace engine {

class BundleWorker {
 public:
  // Queues `job` for the worker thread (started on first use). Thread-safe.
  static void Run(std::function<void()> job);
};

}  // namespace engine
