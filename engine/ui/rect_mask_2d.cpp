/*
 * Computes a mask's bounding box on the screen and tests points against the masks on an object and
 * its ancestors.
 */
#include "engine/ui/rect_mask_2d.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

Rect RectMask2D::ScreenBox(const Camera* cam) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  const auto corners = rt->GetWorldCorners();
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, corners[i]);
    // The first corner seeds the box; starting from the zeros would stretch it to the screen
    // origin.
    x0 = i ? std::min(x0, s.x) : s.x, x1 = i ? std::max(x1, s.x) : s.x;
    y0 = i ? std::min(y0, s.y) : s.y, y1 = i ? std::max(y1, s.y) : s.y;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectMask2D::PassesMasks(const Transform* t, Vector2 screenPoint, const Camera* cam) {
  // Starts at `t` itself, so a mask also limits its own object; one failed mask settles the
  // answer.
  for (; t; t = t->parent())
    for (auto* mask : t->gameObject()->GetComponents<RectMask2D>())
      if (mask->isActiveAndEnabled() && !RectTransformUtility::RectangleContainsScreenPoint(mask->rectTransform(), screenPoint, cam))
        return false;
  return true;
}

}  // namespace engine
