#include "engine/ui/layout_element.h"

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void LayoutElement::SetDirty() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // The element's sizes matter to the layout around it; when disabled they stop counting.
  if (auto* p = dynamic_cast<RectTransform*>(rt->parent())) LayoutRebuilder::MarkLayoutForRebuild(p);
  LayoutRebuilder::MarkLayoutForRebuild(rt);
}

}  // namespace engine
