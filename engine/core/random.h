// Seedable random numbers for game logic: one process-wide generator (xorshift128), so a test that
// seeds it gets the same sequence on every machine. Main thread only.
//
//   Random::InitState(42);
//   float t = Random::Range(0.5f, 2.0f);  // 0.5 <= t <= 2
//   int i = Random::Range(-300, 300);     // -300 <= i < 300
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  // Restarts the sequence from `seed`.
  static void InitState(int seed);

  // A float in the closed range [min, max] (either order: the bounds are swapped when max < min).
  static float Range(float min, float max);
  // An int in the half-open range [min, max). With max < min the range is (max, min]; with
  // min == max the answer is min.
  static int Range(int min, int max);
  // A float in [0, 1], both ends included.
  static float value();

  // The generator's whole state, to save and restore a sequence.
  struct State {
    uint32_t s0, s1, s2, s3;
    bool operator==(const State&) const = default;
  };
  static State state();
  static void set_state(State s);

 private:
  static uint32_t Next();
};

}  // namespace engine
