#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/console.h"
#include "native/camera_utils.h"

using engine::Color32;
using engine::Rect;
using engine::Texture2D;
using engine::TextureFormat;

namespace {

constexpr Color32 kMarker{1, 2, 3, 4};

// Source pixel (x, y) encodes its own position.
Color32 SourcePixel(int x, int y) {
  return {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), static_cast<uint8_t>(x + y), 255};
}

class CopyPixel : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Console::Capture quiet;
    cam = CameraUtilsAccess::Create();
    std::vector<Color32> px;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) px.push_back(SourcePixel(x, y));
    source.SetPixels32(px);
  }
  Texture2D Target(int w, int h) {
    Texture2D t(w, h, TextureFormat::RGBA32, false);
    t.SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, kMarker));
    return t;
  }
  static Color32 At(const Texture2D& t, int x, int y) { return t.GetPixels32()[y * t.width() + x]; }

  std::unique_ptr<CameraUtils> cam;
  Texture2D source{8, 6, TextureFormat::RGBA32, false};
};

TEST_F(CopyPixel, RefusedRectanglesCopyAndApplyNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Rect r : {Rect{-1, 0, 2, 2}, Rect{0, -0.5f, 2, 2}, Rect{0, 0, -1, 2}, Rect{0, 0, 2, -2},
                 Rect{7, 0, 2, 2},      // past the right edge
                 Rect{0, 5, 2, 2},      // past the top edge
                 Rect{6.5f, 0, 2, 1},   // past the right edge by a fraction
                 Rect{nan, 0, 2, 2}, Rect{0, 0, 2, nan}}) {
    SCOPED_TRACE(testing::Message() << r.x << " " << r.y << " " << r.width << " " << r.height);
    Texture2D target = Target(4, 4);
    cam->CopyPixel(source, target, r, true);
    EXPECT_EQ(target.GetPixels32(), std::vector<Color32>(16, kMarker));
    EXPECT_EQ(target.updateCount(), 0u);
  }
}

// The rectangle lands at the target's origin with its rows flipped; the rest of the target stays.
TEST_F(CopyPixel, CopiesTheRectangleUpsideDown) {
  Texture2D target = Target(4, 4);
  cam->CopyPixel(source, target, Rect{5, 3, 3, 3}, true);  // reaches exactly the top right corner
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      if (x < 3 && y < 3)
        EXPECT_EQ(At(target, x, y), SourcePixel(5 + x, 3 + (2 - y)));
      else
        EXPECT_EQ(At(target, x, y), kMarker);
    }
  }
  EXPECT_EQ(target.updateCount(), 1u);
  EXPECT_EQ(target.appliedData()[0], SourcePixel(5, 5).r);
}

TEST_F(CopyPixel, FractionalOriginIsCutOffAndApplyIsOptional) {
  Texture2D target = Target(3, 2);
  cam->CopyPixel(source, target, Rect{2.7f, 1.2f, 3, 2}, false);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(target, x, y), SourcePixel(2 + x, 1 + (1 - y))) << x << "," << y;
  EXPECT_EQ(target.updateCount(), 0u);
}

// Pixels that fall outside a smaller target, and the extra row of a fractional height, are dropped.
TEST_F(CopyPixel, PixelsOutsideTheTargetAreDropped) {
  Texture2D small = Target(2, 2);
  cam->CopyPixel(source, small, Rect{0, 0, 4, 4}, true);
  EXPECT_EQ(At(small, 0, 1), SourcePixel(0, 2));
  EXPECT_EQ(At(small, 1, 0), SourcePixel(1, 3));

  Texture2D target = Target(2, 3);
  cam->CopyPixel(source, target, Rect{0, 0, 2, 2.5f}, true);  // rows count from the cut height 2
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(At(target, x, 1), SourcePixel(x, 0));
    EXPECT_EQ(At(target, x, 0), SourcePixel(x, 1));
    EXPECT_EQ(At(target, x, 2), kMarker);
  }
}

// Formats differ between source and target: the colour goes through, the missing alpha reads opaque.
TEST_F(CopyPixel, CopiesIntoATargetOfAnotherFormat) {
  Texture2D rgb(2, 1, TextureFormat::RGB24, false);
  cam->CopyPixel(source, rgb, Rect{3, 4, 2, 1}, true);
  EXPECT_EQ(At(rgb, 0, 0), SourcePixel(3, 4));
  EXPECT_EQ(At(rgb, 1, 0), SourcePixel(4, 4));
}

}  // namespace
