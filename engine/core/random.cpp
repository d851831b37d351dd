#include "engine/core/random.h"

#include <chrono>

namespace engine {

namespace {
Random::State& Gen() {
  // Seeded from the clock at start-up; tests seed it themselves.
  static Random::State s = [] {
    Random::State st{};
    auto seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    st.s0 = seed | 1u;  // never all zero, which would stay zero for ever
    st.s1 = 0x6C078965u;
    st.s2 = 0x9908B0DFu;
    st.s3 = 0x12345679u;
    return st;
  }();
  return s;
}
}  // namespace

void Random::InitState(int seed) {
  // Each word from the one before by the Mersenne Twister's initialisation multiplier, so that
  // neighbouring seeds give unrelated sequences.
  State& s = Gen();
  s.s0 = static_cast<uint32_t>(seed);
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  if ((s.s0 | s.s1 | s.s2 | s.s3) == 0) s.s3 = 1;
}

uint32_t Random::Next() {
  State& s = Gen();
  uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

float Random::value() {
  // 23 bits over 2^23 - 1 steps: both 0 and 1 can come out.
  return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  float v = min + (max - min) * value();
  // Rounding of the product may step past the upper bound by one ulp.
  return v > max ? max : (v < min ? min : v);
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  bool reversed = max < min;
  int64_t lo = reversed ? max : min;
  int64_t span = reversed ? int64_t(min) - max : int64_t(max) - min;  // at most 2^32 - 1
  // Rejection keeps every value equally likely whatever the span.
  uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % uint64_t(span));
  uint64_t r;
  do r = Next();
  while (r >= limit);
  int64_t offset = int64_t(r % uint64_t(span));
  // Reversed: (max, min], so count down from min.
  return reversed ? static_cast<int>(int64_t(min) - offset) : static_cast<int>(lo + offset);
}

Random::State Random::state() { return Gen(); }
void Random::set_state(State s) {
  if ((s.s0 | s.s1 | s.s2 | s.s3) == 0) s.s3 = 1;
  Gen() = s;
}

}  // namespace engine
