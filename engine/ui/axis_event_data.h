// A navigation event: the direction the arrow keys (or the remote's pad) moved in this frame.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/base_event_data.h"

namespace engine {

// The values match the game logic's numbering.
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace engine
