// Sprites: a rectangle of a texture with a pivot, a pixels-per-unit density and nine-slice borders,
// as images draw them. Shared between images (and any sprite list) by shared_ptr; the sprite keeps
// its texture alive.
//
//   auto tex = std::make_shared<Texture2D>(64, 32);
//   auto sprite = Sprite::Create(tex, {0, 0, 64, 32});  // whole texture, pivot at the centre
#pragma once

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace engine {

struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect rect;                    // in texture pixels, origin at the bottom-left
  Vector2 pivot{0.5f, 0.5f};    // relative to rect: (0, 0) bottom-left, (1, 1) top-right
  float pixelsPerUnit = 100;
  Vector4 border;               // nine-slice borders in pixels: x left, y bottom, z right, w top

  // Throws std::invalid_argument for a missing texture, a rectangle that is empty or leaves the
  // texture, a density that is not positive, or borders that are negative or wider than the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100, Vector4 border = {}) {
    if (!texture) throw std::invalid_argument("Sprite::Create: no texture");
    if (!(rect.width > 0 && rect.height > 0) || rect.x < 0 || rect.y < 0 || rect.xMax() > texture->width() ||
        rect.yMax() > texture->height())
      throw std::invalid_argument("Sprite::Create: the rectangle is empty or leaves the texture");
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
      throw std::invalid_argument("Sprite::Create: pixels per unit must be positive");
    if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > rect.width ||
        border.y + border.w > rect.height)
      throw std::invalid_argument("Sprite::Create: the borders do not fit the rectangle");
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    s->border = border;
    return s;
  }

  // Texture coordinates of the rect (x, y = bottom-left; z, w = top-right), and of the part inside
  // the borders.
  Vector4 outerUV() const { return UV(rect.x, rect.y, rect.xMax(), rect.yMax()); }
  Vector4 innerUV() const {
    return UV(rect.x + border.x, rect.y + border.y, rect.xMax() - border.z, rect.yMax() - border.w);
  }
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

 private:
  Vector4 UV(float x0, float y0, float x1, float y1) const {
    float w = texture ? static_cast<float>(texture->width()) : 1.0f;
    float h = texture ? static_cast<float>(texture->height()) : 1.0f;
    return {x0 / w, y0 / h, x1 / w, y1 / h};
  }
};

}  // namespace engine
