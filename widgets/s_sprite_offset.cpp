/*
 * Start prepares the material and picks a random horizontal offset; Update advances that offset by
 * elapsed time and writes both offsets to the material.
 */
#include "widgets/s_sprite_offset.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

float SSpriteOffset::Wrap01(float v) {
  // fmod keeps the sign of v, so -0.25 stays -0.25 and the added 1 makes it 0.75.
  float r = std::fmod(v, 1.0f);
  if (r < 0) r += 1.0f;
  // A tiny negative remainder plus one rounds up to 1 in single precision.
  return r >= 1.0f ? 0.0f : r;
}

void SSpriteOffset::Start() {
  spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
  if (!spriteRenderer) throw std::logic_error("SSpriteOffset needs a SpriteRenderer on its object");
  spriteRenderer->material()->SetColor("_Color", color);
  offset.x = engine::Random::Range(0.0f, 1.0f);
}

void SSpriteOffset::Update() {
  // Also covers a Start that threw for want of a renderer.
  if (!spriteRenderer) return;
  offset.x = Wrap01(offset.x + fOffsetSpeed * engine::Time::deltaTime());
  const auto& material = spriteRenderer->material();
  material->SetFloat("_OffsetX", offset.x);
  material->SetFloat("_OffsetY", offset.y);
}
