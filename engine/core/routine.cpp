/*
 * Each co_await operand becomes state on the promise: a test in ready, or a coroutine handle in
 * child. The scheduler polls the test and resumes the routine once it holds.
 */
#include "engine/core/routine.h"

#include "engine/core/time.h"

namespace engine {

Routine::promise_type::Wait Routine::promise_type::await_transform(WaitForSeconds w) {
  // The deadline is fixed at the co_await: 0.5 seconds asked for at time 10 ends at the first poll
  // with time at 10.5 or later.
  const float deadline = Time::time() + w.seconds;
  ready = [deadline] { return Time::time() >= deadline; };
  return Wait{this};
}

Routine::promise_type::Wait Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  const double deadline = Time::realtimeSinceStartupAsDouble() + w.seconds;
  ready = [deadline] { return Time::realtimeSinceStartupAsDouble() >= deadline; };
  return Wait{this};
}

Routine::promise_type::Wait Routine::promise_type::await_transform(NextFrame) {
  ready = nullptr;
  return Wait{this};
}

Routine::promise_type::Wait Routine::promise_type::await_transform(WaitUntil w) {
  ready = std::move(w.condition);
  return Wait{this};
}

Routine::promise_type::Wait Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
  // The captured pointer keeps the operation alive during the wait.
  if (op) ready = [op] { return op->isDone(); };
  else ready = nullptr;
  return Wait{this};
}

Routine::promise_type::Wait Routine::promise_type::await_transform(Routine c) {
  child = c.release();
  ready = nullptr;
  return Wait{this};
}

}  // namespace engine
