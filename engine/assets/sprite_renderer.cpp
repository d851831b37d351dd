/*
 * Turns a sprite's pixel rect into a world-space quad, with the pivot at the object's origin.
 */
#include "engine/assets/sprite_renderer.h"

#include "engine/core/transform.h"

namespace engine {

std::vector<Vector3> SpriteRenderer::WorldCorners() const {
  if (!sprite_) return {};
  float ppu = sprite_->pixelsPerUnit();
  Vector2 pivot = sprite_->pivot();
  Rect r = sprite_->rect();
  // A 64 x 64 sprite at 100 pixels per unit with a centred pivot spans -0.32 to 0.32.
  float x0 = -pivot.x / ppu, y0 = -pivot.y / ppu;
  float x1 = x0 + r.width / ppu, y1 = y0 + r.height / ppu;
  Matrix4x4 m = transform()->localToWorldMatrix();
  return {m.MultiplyPoint({x0, y0, 0}), m.MultiplyPoint({x0, y1, 0}), m.MultiplyPoint({x1, y1, 0}),
          m.MultiplyPoint({x1, y0, 0})};
}

}  // namespace engine
