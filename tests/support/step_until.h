// Bounded loops for tests: step engine frames until something holds, step for a while, or wait for
// another thread without stepping. Every loop ends, in frames and in real time, so a test whose
// condition never holds fails instead of hanging.
//
//   ASSERT_TRUE(test_support::StepUntil([&] { return done; }));
//   // A network suite waits for socket activity between frames instead of sleeping:
//   test_support::Stepping net;
//   net.dt = 0.02f;
//   net.between = [] { engine::WebRequest::WaitForActivity(20); };
//   ASSERT_TRUE(test_support::StepUntil([&] { return req->isDone(); }, net));
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/engine.h"

namespace test_support {

// How StepUntil steps: the frame length, its two bounds, and what runs between frames.
struct Stepping {
  float dt = 1.0f / 60;  // seconds per frame (game time, and real time under the manual clock)
  std::chrono::milliseconds limit = std::chrono::seconds(15);  // real time
  int maxFrames = 1'000'000;
  // Lets other threads work between frames (a wait for network activity, say). Empty: a 200 µs
  // sleep, so that a thread the condition waits for gets to run.
  std::function<void()> between;
};

// Steps frames until `done` holds; true when it did. `done` is checked before the first frame,
// so a condition that already holds steps none.
inline bool StepUntil(const std::function<bool()>& done, const Stepping& how = {}) {
  const auto deadline = std::chrono::steady_clock::now() + how.limit;
  for (int frame = 0; !done(); ++frame) {
    if (frame >= how.maxFrames || std::chrono::steady_clock::now() > deadline) return false;
    if (how.between) how.between();
    else std::this_thread::sleep_for(std::chrono::microseconds(200));
    engine::Engine::Step(how.dt);
  }
  return true;
}

// Steps frames for `span` of real time, for checks that something does not happen meanwhile.
inline void StepFor(std::chrono::milliseconds span, Stepping how = {}) {
  how.limit = span;
  StepUntil([] { return false; }, how);
}

// Steps exactly `n` frames of `dt` seconds, with nothing between them.
inline void StepFrames(int n, float dt = 1.0f / 60) {
  for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
}

// Waits for another thread's progress without stepping the engine: polls `done` until it holds or
// `limit` has passed; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace test_support
