/*
 * Keeps game time, real time and the Unix wall clock in one shared static. BeginFrame alone moves
 * the frame values forward, while reads of real time and the wall clock go to the system clocks
 * or, when the atomic manual flag is set, to two counters guarded by the mutex.
 */
#include "engine/core/time.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace engine {

namespace {
struct Clock {
  float time = 0, delta = 0, unscaledDelta = 0, unscaledTime = 0, scale = 1;
  int frames = 0;
  std::atomic<bool> manual{false};
  std::mutex mu;  // real time may be read from other threads
  double manualReal = 0;
  int64_t manualUnixMs = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
Clock& C() {
  static Clock c;
  return c;
}
int64_t SystemUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

float Time::time() { return C().time; }
float Time::deltaTime() { return C().delta; }
float Time::unscaledDeltaTime() { return C().unscaledDelta; }
float Time::unscaledTime() { return C().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }

double Time::realtimeSinceStartupAsDouble() {
  if (C().manual) {
    std::lock_guard lock(C().mu);
    return C().manualReal;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - C().start).count();
}

int Time::frameCount() { return C().frames; }
float Time::timeScale() { return C().scale; }
// A negative scale becomes 0, which stops game time. The new scale counts from the next
// BeginFrame; deltaTime of the current frame stays as it was.
void Time::set_timeScale(float scale) { C().scale = scale < 0 ? 0 : scale; }

int64_t Time::UnixMs() {
  if (C().manual) {
    std::lock_guard lock(C().mu);
    return C().manualUnixMs;
  }
  return SystemUnixMs();
}

void Time::UseManualClock(bool manual) {
  // Only a switch from off to on seeds the counters, so a repeated call with true keeps the time
  // already advanced. They are filled before the flag is set, so a reader that sees the flag finds
  // them ready.
  if (manual && !C().manual) {
    std::lock_guard lock(C().mu);
    C().manualReal = 0;
    C().manualUnixMs = SystemUnixMs();
  }
  C().manual = manual;
}

bool Time::manualClock() { return C().manual; }

void Time::AdvanceManual(double seconds) {
  std::lock_guard lock(C().mu);
  C().manualReal += seconds;
  // The cast cuts toward zero, so half a millisecond is added away from zero first: 0.0166 s gives
  // 16.6 + 0.5 = 17.1, stored as 17.
  C().manualUnixMs += static_cast<int64_t>(seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5));
}

void Time::SetManualUnixMs(int64_t ms) {
  std::lock_guard lock(C().mu);
  C().manualUnixMs = ms;
}

void Time::BeginFrame(float dt) {
  Clock& c = C();
  c.frames++;
  c.unscaledDelta = dt;
  // With dt 0.02 and scale 0.5, game time gains 0.01 while unscaled time gains the full 0.02.
  c.delta = dt * c.scale;
  c.time += c.delta;
  c.unscaledTime += dt;
}

void Time::Reset() {
  Clock& c = C();
  c.time = c.delta = c.unscaledDelta = c.unscaledTime = 0;
  c.scale = 1;
  c.frames = 0;
  // The manual flag itself is left alone: a clock that was manual stays manual and starts again
  // from 0.
  std::lock_guard lock(c.mu);
  c.manualReal = 0;
  c.manualUnixMs = SystemUnixMs();
  c.start = std::chrono::steady_clock::now();
}

}  // namespace engine
