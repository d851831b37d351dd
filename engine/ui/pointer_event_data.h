// A pointer event: where the pointer is and was pressed, what it is over, what took the press and
// the drag, and how it moved this frame. The input module keeps one per pointer button across
// frames, so the press target and the drag survive between the press and the release.
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/ui/base_event_data.h"
#include "engine/ui/raycast_result.h"

namespace engine {

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  using BaseEventData::BaseEventData;

  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  float clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  bool dragging = false;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // The objects the pointer is over that have been sent an enter, outermost first.
  std::vector<Ref<GameObject>> hovered;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;   // took the press (a down handler, else a click handler)
  Ref<GameObject> rawPointerPress;  // what the press hit, handler or not
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;    // takes the drag events
  Ref<GameObject> pointerClick;

  GameObject* pointerCurrentObject() const { return pointerCurrentRaycast.gameObject.get(); }
  // The camera of the canvas the press hit (null for an overlay canvas).
  const Camera* pressEventCamera() const;
  const Camera* enterEventCamera() const;
  bool IsPointerMoving() const { return delta.x * delta.x + delta.y * delta.y > 0; }
};

}  // namespace engine
