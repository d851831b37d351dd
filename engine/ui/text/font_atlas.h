// The texture that holds the rendered glyphs of one font: an Alpha8 texture packed in shelves
// (rows of glyphs, bottom-up). It starts small and doubles a side when a glyph does not fit, keeping
// every glyph where it was in pixels; the normalised coordinates of what was placed change with the
// size, so whoever built vertices from them must rebuild (the font reports this as a rebuild).
//
//   FontAtlas atlas;
//   if (auto r = atlas.Add(w, h, bitmap, pitch)) { /* r->x, r->y: bottom-left pixel of the glyph */ }
//   else { /* full at kMaxSize: Clear and add again what is needed now */ }
#pragma once

#include <cstdint>
#include <optional>

#include "engine/assets/texture.h"

namespace engine {

struct AtlasRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const AtlasRect&) const = default;
};

class FontAtlas {
 public:
  static constexpr int kInitialSize = 256;
  static constexpr int kMaxSize = 4096;
  // Empty pixels kept between glyphs, so that filtering at a glyph's edge never picks up a neighbour.
  static constexpr int kPadding = 1;

  // initialSize and maxSize are powers of two with initialSize <= maxSize <= Texture2D::kMaxSize;
  // anything else throws std::invalid_argument.
  explicit FontAtlas(int initialSize = kInitialSize, int maxSize = kMaxSize);

  // Copies a glyph bitmap of width × height coverage bytes, rows top-down `pitch` bytes apart (as
  // FreeType renders them), into a free place and returns where it went; a glyph of zero width or
  // height takes no place and gets an empty rectangle. Grows the texture when needed; returns
  // nothing when the glyph cannot fit even at the largest size. Throws std::invalid_argument for a
  // negative size.
  std::optional<AtlasRect> Add(int width, int height, const uint8_t* rows, int pitch);

  // Forgets every glyph and goes back to the initial size, with zeroed pixels.
  void Clear();

  Texture2D& texture() { return texture_; }
  const Texture2D& texture() const { return texture_; }
  int width() const { return texture_.width(); }
  int height() const { return texture_.height(); }
  // Times the texture changed size or was cleared since the atlas was made.
  uint32_t rebuildCount() const { return rebuildCount_; }

 private:
  struct Shelf {
    int y, height, x;
  };
  std::optional<AtlasRect> Place(int width, int height);
  bool Grow();

  int initialSize_;
  int maxSize_;
  Texture2D texture_;
  std::vector<Shelf> shelves_;
  int shelfTop_ = 0;  // first row above the highest shelf
  uint32_t rebuildCount_ = 0;
};

}  // namespace engine
