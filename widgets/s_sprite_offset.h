// Scrolls the texture of a sprite: its renderer's own material gets "_Color" once and, every
// frame, "_OffsetX" moved on by fOffsetSpeed per second and wrapped into [0, 1), with "_OffsetY".
// Each sprite starts at a random offset and scrolls on its own material instance.
#pragma once

#include "engine/assets/sprite_renderer.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

class SSpriteOffset : public engine::Component {
 public:
  SSpriteOffset() = default;
  SSpriteOffset(const SSpriteOffset& o) : Component(o), fOffsetSpeed(o.fOffsetSpeed), color(o.color) {}

  // Offset units per second; negative runs backward.
  float fOffsetSpeed = 1;
  engine::Color color = engine::Color::White();

  // v wrapped into [0, 1), for negative values too.
  static float Wrap01(float v);

 protected:
  // Finds the sprite renderer on its own object; without one (std::logic_error) nothing scrolls.
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Vector2 offset;
};
