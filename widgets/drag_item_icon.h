// Lets the user drag its object with the pointer: the object keeps the offset from the pointer it
// had when the drag began (the pointer being the input's mouse position in screen pixels).
//
//   go->AddComponent<DragItemIcon>();   // on a raycast target of a screen-space canvas
//
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

class DragItemIcon : public engine::Component,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  DragItemIcon() = default;
  DragItemIcon(const DragItemIcon&) = default;

  void OnBeginDrag(engine::PointerEventData* eventData) override;
  void OnDrag(engine::PointerEventData* eventData) override;
  void OnEndDrag(engine::PointerEventData* /*eventData*/) override {}

 private:
  static engine::Vector3 Pointer();

  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector3 offset{};
};
