// Engine clocks. Game time is scaled and advances once per frame; real time runs from start-up.
// Under the manual clock (tests) real time and the wall clock move only when a frame is stepped or
// when a test advances them, so nothing ever waits on the machine's clock.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static float time();               // game time at the start of this frame, seconds
  static float deltaTime();          // game time of this frame (scaled)
  static float unscaledDeltaTime();  // frame time without the time scale
  static float unscaledTime();
  static float realtimeSinceStartup();  // single precision, as scripts read it
  static double realtimeSinceStartupAsDouble();
  static int frameCount();
  static float timeScale();
  static void set_timeScale(float scale);

  // Wall clock as Unix epoch milliseconds (UTC).
  static int64_t UnixMs();

  // The manual clock: real time and the wall clock stand still until advanced.
  static void UseManualClock(bool manual);
  static bool manualClock();
  // Moves the manual real-time clock and wall clock forward.
  static void AdvanceManual(double seconds);
  static void SetManualUnixMs(int64_t ms);

 private:
  friend class Engine;
  static void BeginFrame(float dt);
  static void Reset();
};

}  // namespace engine
