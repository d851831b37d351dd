// How a selectable passes the selection on when the arrow keys move: not at all, automatically to
// the nearest selectable in the direction (horizontally, vertically or both), or to the selectables
// named explicitly.
#pragma once

#include "engine/core/object.h"

namespace engine {

class Selectable;

struct Navigation {
  // The values match the game logic's numbering (Automatic = Horizontal | Vertical).
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };

  Mode mode = Mode::Automatic;
  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;

  static Navigation defaultNavigation() { return {}; }
  bool horizontal() const { return (static_cast<int>(mode) & 1) && mode != Mode::Explicit; }
  bool vertical() const { return (static_cast<int>(mode) & 2) && mode != Mode::Explicit; }
};

}  // namespace engine
