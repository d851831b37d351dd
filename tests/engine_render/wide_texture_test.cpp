// Textures far wider than the screen drawn across large quads (a song's waveform along a long
// track): every pixel shows the texel that lies under it, wherever the quad reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "render_fixture.h"

using namespace engine;
using render_test::PixelBox;

namespace {

constexpr int kColumns = 16384, kRows = 4;

// Column c is coloured (c % 256, 4 × (c / 256), 60 × (row + 1)), so a pixel names its texel.
std::shared_ptr<Texture2D> ColumnTexture() {
  auto tex = std::make_shared<Texture2D>(kColumns, kRows, TextureFormat::RGBA32, false);
  std::vector<Color32> px;
  px.reserve(static_cast<size_t>(kColumns) * kRows);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      px.push_back({static_cast<uint8_t>(x % 256), static_cast<uint8_t>(4 * (x / 256)), static_cast<uint8_t>(60 * (y + 1)), 255});
  tex->SetPixels32(px);
  tex->Apply();
  return tex;
}

class WideTextureTest : public render_test::RenderFixture {
 protected:
  // A raw image of the column texture, `size` canvas units, centred `offset` from the screen's centre.
  void MakeTrack(Transform* parent, Vector2 size, Vector2 offset) {
    RectTransform* rt = ui_test::MakeRect("Track", parent);
    ui_test::Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, offset);
    rt->gameObject()->AddComponent<RawImage>()->set_texture(ColumnTexture());
  }

  // Checks the pixels of `seen` (on screen, inside the track) against the texel under each pixel
  // centre of a track of `size` centred `offset`; describes the first few that are wrong.
  std::string WrongTexels(PixelBox seen, Vector2 size, Vector2 offset) const {
    const float x0 = kWidth / 2.0f + offset.x - size.x / 2, yTop = kHeight / 2.0f - offset.y - size.y / 2;
    const float columnsPerPixel = kColumns / size.x;
    const int slack = static_cast<int>(std::ceil(columnsPerPixel)) + 2;
    std::ostringstream out;
    int wrong = 0, checked = 0;
    for (int y = seen.y0; y < seen.y1; ++y)
      for (int x = seen.x0; x < seen.x1; ++x) {
        const float column = (x + 0.5f - x0) * columnsPerPixel;
        const float fromTop = (y + 0.5f - yTop) / size.y;
        // The software renderer spreads a triangle's texels one short of its span (the last row
        // shows only at the edge): the row there is the one the whole quad would show, or the exact one.
        const int rowFromBottom = kRows - 1 - static_cast<int>(fromTop * kRows);
        const int squeezedRow = kRows - 1 - static_cast<int>(fromTop * (kRows - 1));
        const Color32 c = display->PixelAt(x, y);
        const int gotColumn = c.r + 256 * static_cast<int>(std::lround(c.g / 4.0)), gotRow = static_cast<int>(std::lround(c.b / 60.0)) - 1;
        ++checked;
        if (std::abs(gotColumn - column) <= slack && (gotRow == rowFromBottom || gotRow == squeezedRow)) continue;
        if (++wrong <= 3)
          out << "(" << x << ", " << y << ") shows column " << gotColumn << " row " << gotRow << ", not " << column << " row "
              << rowFromBottom << "; ";
      }
    if (wrong) out << wrong << " of " << checked << " wrong";
    return out.str();
  }
};

TEST_F(WideTextureTest, EachPixelShowsTheTexelUnderItOnLargeQuads) {
  struct Case {
    const char* name;
    Vector2 size, offset;
  };
  const Case cases[] = {
      {"the quad is the screen", {kWidth, kHeight}, {0, 0}},
      {"a long track, scrolled so that most of it is off the screen", {20000, 160}, {6000, 0}},
      {"the same track scrolled to its other end", {20000, 160}, {-6000, 0}},
      {"a tall, narrow quad reaching far above and below", {300, 4000}, {0, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeTrack(MakeCanvas(), c.size, c.offset);
    Frame();
    const PixelBox box = BoxOf(c.size, c.offset);
    const PixelBox seen{std::max(box.x0, 0) + 1, std::max(box.y0, 0) + 1, std::min(box.x1, kWidth) - 1,
                        std::min(box.y1, kHeight) - 1};
    EXPECT_EQ(WrongTexels(seen, c.size, c.offset), "");
    EXPECT_EQ(LitOutside(box.Inset(-1)), 0);
  }
}

// Under a viewport's mask the track is clipped to the viewport, and what shows is still in place.
TEST_F(WideTextureTest, AMaskedTrackShowsTheRightTexelsInsideTheMaskOnly) {
  RectTransform* canvas = MakeCanvas();
  Image* viewport = MakeImage(canvas, {240, 120}, {0, 0}, Color::Clear());
  viewport->gameObject()->AddComponent<RectMask2D>();
  const Vector2 size{30000, 200}, offset{9000, 0};
  MakeTrack(viewport->transform(), size, offset);
  Frame();
  const PixelBox view = BoxOf({240, 120}, {0, 0});
  EXPECT_EQ(WrongTexels(view.Inset(1), size, offset), "");
  EXPECT_EQ(LitOutside(view.Inset(-1)), 0);
}

}  // namespace
