// The pointer raycaster of a canvas: which graphics of the canvas lie under a screen point. A
// graphic takes part while it is enabled on an active object, has raycastTarget set and belongs to
// this canvas (a nested canvas needs a raycaster of its own). Hits come topmost first: the graphic
// drawn last (later in the hierarchy) is on top.
//
//   canvasObject->AddComponent<GraphicRaycaster>();
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/raycast_result.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public UIBehaviour {
 public:
  // Every enabled raycaster, in the order enabled.
  static const std::vector<GraphicRaycaster*>& allRaycasters();

  // Appends the hits under eventData.position.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  // The camera that shows the canvas; null for an overlay canvas.
  const Camera* eventCamera() const;
  int sortOrderPriority() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Canvas* canvas() const;
};

}  // namespace engine
