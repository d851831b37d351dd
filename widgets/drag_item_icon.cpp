/*
 * Moves the object to pointer plus offset on each drag event, with the offset fixed when the drag
 * begins.
 */
#include "widgets/drag_item_icon.h"

#include "engine/core/input.h"

engine::Vector3 DragItemIcon::Pointer() {
  const engine::Vector3 p = engine::Input::mousePosition();
  // A zero z lets the offset carry the object's own z.
  return {p.x, p.y, 0};
}

void DragItemIcon::OnBeginDrag(engine::PointerEventData* /*eventData*/) {
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  offset = transform()->position() - Pointer();
}

void DragItemIcon::OnDrag(engine::PointerEventData* /*eventData*/) { transform()->set_position(Pointer() + offset); }
