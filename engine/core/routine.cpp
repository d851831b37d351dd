#include "engine/core/routine.h"

#include "engine/core/time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  const float deadline = Time::time() + w.seconds;
  ready = [deadline] { return Time::time() >= deadline; };
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  const double deadline = Time::realtimeSinceStartupAsDouble() + w.seconds;
  ready = [deadline] { return Time::realtimeSinceStartupAsDouble() >= deadline; };
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  ready = nullptr;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  ready = std::move(w.condition);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
  if (op) ready = [op] { return op->isDone(); };
  else ready = nullptr;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine c) {
  child = c.release();
  ready = nullptr;
  return {};
}

}  // namespace engine
