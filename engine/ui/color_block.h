// The tints of a selectable's target graphic in each of its states (normal, highlighted under the
// pointer, pressed, selected, disabled), multiplied by colorMultiplier.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;

  static ColorBlock defaultColorBlock() { return {}; }
  bool operator==(const ColorBlock&) const = default;
};

}  // namespace engine
