// A rectangular mask: what its object and the objects under it draw is clipped to its rectangle,
// and pointer hits on their graphics count only inside it. A scroll view's viewport carries one, so
// that the content scrolled out of view neither shows nor takes clicks.
//
//   viewport->gameObject()->AddComponent<RectMask2D>();
//
// The renderer clips to the screen box around the rectangle's corners (exact while the rectangle is
// not rotated); masks inside masks clip to their overlap. A disabled mask, or one on an inactive
// object, clips nothing.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Camera;
class Transform;

class RectMask2D : public UIBehaviour {
 public:
  RectMask2D() = default;
  RectMask2D(const RectMask2D&) = default;

  // The screen box (pixels, origin at the bottom-left) the mask lets through, for a canvas drawn
  // through `cam` (null: an overlay canvas, whose units are pixels). Empty without a rect transform.
  Rect ScreenBox(const Camera* cam) const;
  // Whether a screen point lies inside every enabled mask on `t` and above it.
  static bool PassesMasks(const Transform* t, Vector2 screenPoint, const Camera* cam);
};

}  // namespace engine
