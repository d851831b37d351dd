// Internal: key bindings of the UI input modules as lists of key codes.
#pragma once

#include <initializer_list>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace engine::module_bindings {

inline bool AnyDown(std::initializer_list<int> keys) {
  for (int k : keys)
    if (Input::GetKeyDown(k)) return true;
  return false;
}
inline bool AnyHeld(std::initializer_list<int> keys) {
  for (int k : keys)
    if (Input::GetKey(k)) return true;
  return false;
}
// The held keys as a direction: each axis -1, 0 or 1 (opposite keys cancel).
inline Vector2 MoveVector(std::initializer_list<int> left, std::initializer_list<int> right,
                          std::initializer_list<int> up, std::initializer_list<int> down) {
  float x = (AnyHeld(right) ? 1.0f : 0.0f) - (AnyHeld(left) ? 1.0f : 0.0f);
  float y = (AnyHeld(up) ? 1.0f : 0.0f) - (AnyHeld(down) ? 1.0f : 0.0f);
  return {x, y};
}

}  // namespace engine::module_bindings
