// Easing curves: map the share of a tween's duration that has run (0..1) to the share of the way
// from its start value to its end value. Curves of the "Back" family overshoot (values outside
// 0..1 in between); every curve gives exactly 0 at 0 and exactly 1 at 1.
//
//   float v = from + (to - from) * engine::EaseAt(engine::Ease::OutQuad, 0.5f);  // 0.75 of the way
//
// A tween whose caller sets no ease uses kDefaultEase (OutQuad: quick start, gentle stop), so a
// default tween of 1 s from 0 to 1 reads 0.75 after 0.5 s.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve at t; t is clamped to 0..1. An unknown value reads as Linear.
float EaseAt(Ease ease, float t);

}  // namespace engine
