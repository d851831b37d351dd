// The direction a slider's or a scroll bar's value grows in on screen, and what follows from it: the
// axis it lies on (0 horizontal, 1 vertical) and whether it runs against that axis.
#pragma once

namespace engine {

// The values match the game logic's numbering.
enum class ValueDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

constexpr int AxisOf(ValueDirection d) {
  return d == ValueDirection::LeftToRight || d == ValueDirection::RightToLeft ? 0 : 1;
}
constexpr bool IsReversed(ValueDirection d) {
  return d == ValueDirection::RightToLeft || d == ValueDirection::TopToBottom;
}

}  // namespace engine
