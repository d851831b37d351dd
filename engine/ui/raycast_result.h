// One hit of a pointer raycast: the graphic's object, the raycaster that found it, and what orders
// hits (topmost first: sorting order, then draw order within the canvas).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class GraphicRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<GraphicRaycaster> module;
  float distance = 0;
  int index = 0;         // place in the list of all hits, topmost first
  int depth = 0;         // draw order within the canvas; larger is drawn later (on top)
  int sortingOrder = 0;  // the canvas's sorting order
  Vector3 worldPosition;
  Vector2 screenPosition;

  bool isValid() const { return gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine
