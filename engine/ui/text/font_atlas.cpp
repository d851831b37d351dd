/*
 * Packs glyph bitmaps into one Alpha8 texture, in shelves that fill from left to right and stack
 * upwards. Add asks Place for a spot and calls Grow until one is found or the size limit is
 * reached; Clear starts again from the initial size. Growing and clearing both advance
 * rebuildCount_, by which a caller can tell that its texture coordinates are stale.
 */
#include "engine/ui/text/font_atlas.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

Texture2D MakeTexture(int width, int height) {
  Texture2D t(width, height, TextureFormat::Alpha8, false);
  t.name = "Font Texture";
  return t;
}
}  // namespace

FontAtlas::FontAtlas(int initialSize, int maxSize)
    : initialSize_(initialSize), maxSize_(maxSize), texture_(1, 1, TextureFormat::Alpha8, false) {
  if (!PowerOfTwo(initialSize) || !PowerOfTwo(maxSize) || initialSize > maxSize || maxSize > Texture2D::kMaxSize)
    throw std::invalid_argument("font atlas sizes " + std::to_string(initialSize) + " and " + std::to_string(maxSize) +
                                " must be powers of two, the first no larger than the second");
  // Made only after the sizes have passed the check; until then the member is a 1 by 1 texture.
  texture_ = MakeTexture(initialSize, initialSize);
}

std::optional<AtlasRect> FontAtlas::Add(int width, int height, const uint8_t* rows, int pitch) {
  if (width < 0 || height < 0) throw std::invalid_argument("glyph bitmap with a negative size");
  if (width == 0 || height == 0) return AtlasRect{};
  std::optional<AtlasRect> r;
  while (!(r = Place(width, height)))
    if (!Grow()) return std::nullopt;
  // The texture's rows run bottom-up; the bitmap's top row goes to the rectangle's top row.
  const auto raw = texture_.GetRawTextureData();
  // Read after the loop above, since Grow replaces the texture.
  const size_t stride = static_cast<size_t>(texture_.width());
  for (int row = 0; row < height; ++row) {
    const size_t y = static_cast<size_t>(r->y + height - 1 - row);
    std::memcpy(raw.data() + y * stride + static_cast<size_t>(r->x), rows + static_cast<ptrdiff_t>(row) * pitch,
                static_cast<size_t>(width));
  }
  return r;
}

std::optional<AtlasRect> FontAtlas::Place(int width, int height) {
  const int w = width + kPadding, h = height + kPadding;
  // The lowest shelf that is tall enough without wasting more than a third of its height.
  for (Shelf& s : shelves_) {
    // A shelf 30 high takes heights from 20 to 30, padding included; 19 fails, as 57 is less than
    // 60.
    if (h <= s.height && h * 3 >= s.height * 2 && s.x + w <= texture_.width()) {
      AtlasRect r{s.x, s.y, width, height};
      s.x += w;
      return r;
    }
  }
  if (shelfTop_ + h > texture_.height() || w > texture_.width()) return std::nullopt;
  shelves_.push_back({shelfTop_, h, w});
  AtlasRect r{0, shelfTop_, width, height};
  shelfTop_ += h;
  return r;
}

bool FontAtlas::Grow() {
  const int oldW = texture_.width(), oldH = texture_.height();
  // Wider first, so that the existing shelves gain room as well.
  const int newW = oldW <= oldH ? oldW * 2 : oldW;
  // From 256 by 256 the steps are 512 by 256, then 512 by 512.
  const int newH = oldW <= oldH ? oldH : oldH * 2;
  if (newW > maxSize_ || newH > maxSize_) return false;
  Texture2D grown = MakeTexture(newW, newH);
  const auto from = texture_.GetRawTextureData();
  const auto to = grown.GetRawTextureData();
  // Rows keep their position, so rectangles already handed out stay right in pixels.
  for (int y = 0; y < oldH; ++y)
    std::memcpy(to.data() + static_cast<size_t>(y) * static_cast<size_t>(newW),
                from.data() + static_cast<size_t>(y) * static_cast<size_t>(oldW), static_cast<size_t>(oldW));
  grown.name = texture_.name;
  texture_ = std::move(grown);
  ++rebuildCount_;
  return true;
}

// Rectangles handed out before are void, and the caller must forget them, as Font does by
// resetting inAtlas.
void FontAtlas::Clear() {
  std::string name = texture_.name;
  texture_ = MakeTexture(initialSize_, initialSize_);
  texture_.name = std::move(name);
  shelves_.clear();
  shelfTop_ = 0;
  ++rebuildCount_;
}

}  // namespace engine
