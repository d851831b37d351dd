#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/text/font_atlas.h"

using engine::AtlasRect;
using engine::FontAtlas;

namespace {

// A bitmap whose every byte says where it is: row * 16 + column + 1.
std::vector<uint8_t> Pattern(int w, int h) {
  std::vector<uint8_t> b(static_cast<size_t>(w * h));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) b[static_cast<size_t>(r * w + c)] = static_cast<uint8_t>(r * 16 + c + 1);
  return b;
}

uint8_t At(const FontAtlas& a, int x, int y) {
  return a.texture().GetRawTextureData()[static_cast<size_t>(y) * static_cast<size_t>(a.width()) + static_cast<size_t>(x)];
}

// The bitmap's top row is the rectangle's top row (the texture's rows run bottom-up).
void ExpectPattern(const FontAtlas& a, const AtlasRect& r) {
  for (int row = 0; row < r.height; ++row)
    for (int col = 0; col < r.width; ++col)
      ASSERT_EQ(At(a, r.x + col, r.y + r.height - 1 - row), row * 16 + col + 1) << col << "," << row;
}

bool Overlap(const AtlasRect& a, const AtlasRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(FontAtlas, RefusesBadSizes) {
  for (auto [initial, max] : std::vector<std::pair<int, int>>{{0, 64}, {48, 64}, {64, 32}, {64, 96}, {64, 32768}})
    EXPECT_THROW(FontAtlas(initial, max), std::invalid_argument) << initial << " " << max;
  FontAtlas a(16, 64);
  const auto b = Pattern(2, 2);
  EXPECT_THROW(a.Add(-1, 2, b.data(), 2), std::invalid_argument);
  EXPECT_EQ(a.Add(0, 5, nullptr, 0), AtlasRect{});
}

// Glyphs fill shelves, the texture grows by doubling a side and keeps what it held, and a glyph
// that cannot fit even at the largest size is refused.
TEST(FontAtlas, PacksGrowsAndRefusesWhenFull) {
  FontAtlas a(16, 32);
  EXPECT_EQ(a.texture().format(), engine::TextureFormat::Alpha8);
  const auto b = Pattern(7, 6);
  std::vector<AtlasRect> placed;
  std::vector<std::pair<int, int>> sizes;
  while (auto r = a.Add(7, 6, b.data(), 7)) {
    placed.push_back(*r);
    sizes.emplace_back(a.width(), a.height());
    ASSERT_LT(placed.size(), 100u);
  }
  // 8 × 7 cells with padding: 2 × 2 in 16 × 16, 4 × 2 in 32 × 16, 4 × 4 in 32 × 32.
  ASSERT_EQ(placed.size(), 16u);
  EXPECT_EQ(sizes[3], std::make_pair(16, 16));
  EXPECT_EQ(sizes[4], std::make_pair(32, 16));
  EXPECT_EQ(sizes[8], std::make_pair(32, 32));
  EXPECT_EQ(a.rebuildCount(), 2u);
  for (size_t i = 0; i < placed.size(); ++i) {
    const AtlasRect& r = placed[i];
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, a.width());
    EXPECT_LE(r.y + r.height, a.height());
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(r, placed[j])) << i << " " << j;
    ExpectPattern(a, r);
  }
  const auto wide = Pattern(40, 1);
  EXPECT_FALSE(a.Add(40, 1, wide.data(), 40));

  a.Clear();
  EXPECT_EQ(a.width(), 16);
  EXPECT_EQ(a.height(), 16);
  EXPECT_EQ(a.rebuildCount(), 3u);
  for (uint8_t v : a.texture().GetRawTextureData()) ASSERT_EQ(v, 0);
  auto r = a.Add(7, 6, b.data(), 7);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 0);
}

TEST(FontAtlas, ReadsRowsAPitchApart) {
  FontAtlas a(16, 16);
  // Three columns used of rows five bytes apart.
  std::vector<uint8_t> rows = {1, 2, 3, 99, 99, 17, 18, 19, 99, 99};
  auto r = a.Add(3, 2, rows.data(), 5);
  ASSERT_TRUE(r);
  ExpectPattern(a, *r);
  EXPECT_EQ(At(a, r->x + 3, r->y), 0);
}

}  // namespace
