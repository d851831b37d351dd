// Waiting routines: C++20 coroutines hosted on a component and resumed once per frame, after the
// frame calls and before the late calls. They stop when their host object is destroyed or
// deactivated.
//
//   engine::Routine Blink(Light* l) {
//     for (;;) { l->Toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   component->StartRoutine(Blink(light));
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Something that finishes later (a web request, a bundle load); routines can wait for it.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

struct WaitForSeconds {
  float seconds;  // game time
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    std::function<bool()> ready;  // what the routine waits for; empty = run now
    std::exception_ptr error;     // what ended the routine, when it failed
    std::exception_ptr raised;    // thrown at the wait it resumes from: a failed wait or child
    std::coroutine_handle<promise_type> child;  // a routine this one waits for, not yet started

    // Every wait suspends; on resumption it throws what the scheduler raised there.
    struct Wait {
      promise_type* promise;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const {
        if (promise->raised) std::rethrow_exception(std::exchange(promise->raised, nullptr));
      }
    };

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    Wait await_transform(WaitForSeconds w);
    Wait await_transform(WaitForSecondsRealtime w);
    Wait await_transform(NextFrame);
    // A condition that throws ends the wait: the exception is thrown at the co_await.
    Wait await_transform(WaitUntil w);
    Wait await_transform(std::shared_ptr<AsyncOperation> op);
    // Waiting for another routine runs it on the same host until it ends; the waiting routine
    // resumes in the same frame, and the child's exception, if it failed, is thrown at the co_await.
    Wait await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  bool valid() const { return static_cast<bool>(h_); }
  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// Id of a started routine; 0 means none was started.
using RoutineId = int;

}  // namespace engine
