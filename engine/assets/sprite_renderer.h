// Draws a sprite in the scene at its object's transform, tinted by `color` and its material's
// "_Color". The sprite is settable at any time; a null sprite draws nothing.
#pragma once

#include "engine/assets/renderer.h"
#include "engine/assets/sprite.h"
#include "engine/core/math.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;

  const SpriteRef& sprite() const { return sprite_; }
  void set_sprite(SpriteRef sprite) { sprite_ = std::move(sprite); }

  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  // The four corners in world space, bottom-left, top-left, top-right, bottom-right: the sprite's
  // size in units around its pivot, through the object's transform. Empty without a sprite.
  std::vector<Vector3> WorldCorners() const;

 private:
  SpriteRef sprite_;
};

}  // namespace engine
