/*
 * Checks that a texture keeps its pixels apart from the snapshot a renderer sees: the set calls
 * change the pixels at once, and Apply() brings the snapshot up to date and raises updateCount.
 * Pixels are stored with 4, 3 or 1 bytes each, in rows from the bottom, and SetPixels32 and
 * GetPixels32 convert to and from that storage. The later tests compare both sides after in-place
 * writes, repeated changes and copies, down to the address of the snapshot.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/assets/texture.h"

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;

namespace {

// The four channels of a pixel differ, so a swapped or dropped one shows: pixel 1 is 7, 14, 199,
// 32. Up to 9 pixels, the most used here, nothing wraps; a tenth would give alpha 264, stored as
// 8.
std::vector<Color32> Sample(int count) {
  std::vector<Color32> out;
  for (int i = 0; i < count; ++i)
    out.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13 + 1), static_cast<uint8_t>(200 - i),
                   static_cast<uint8_t>(i * 29 + 3)});
  return out;
}

TEST(Texture2D, RefusesSizesOutsideTheLimits) {
  for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 4}, {4, 0}, {-1, 4}, {4, Texture2D::kMaxSize + 1}})
    EXPECT_THROW(Texture2D(w, h), std::invalid_argument) << w << " x " << h;
  // A cast can bring in a number that names no supported format, so the constructor has to check
  // it.
  EXPECT_THROW(Texture2D(4, 4, static_cast<TextureFormat>(2)), std::invalid_argument);
  // The limit itself is allowed. A single row at one byte per pixel keeps this large texture
  // cheap.
  EXPECT_NO_THROW(Texture2D(Texture2D::kMaxSize, 1, TextureFormat::Alpha8));
}

TEST(Texture2D, StartsZeroedWithTheLevelsOfItsSize) {
  Texture2D t(640, 480, TextureFormat::RGB24, true);
  EXPECT_EQ(t.width(), 640);
  EXPECT_EQ(t.height(), 480);
  EXPECT_EQ(t.format(), TextureFormat::RGB24);
  // The larger side sets the count: 640 halves down to 5, then 2 (rounded down) and 1, which makes
  // 10 levels.
  EXPECT_EQ(t.mipmapCount(), 10);  // 640, 320, ..., 2, 1
  EXPECT_EQ(Texture2D(640, 480, TextureFormat::RGB24, false).mipmapCount(), 1);
  EXPECT_EQ(Texture2D(1, 1).mipmapCount(), 1);
  // The raw data covers level 0 alone, even though this texture has ten levels.
  ASSERT_EQ(t.GetRawTextureData().size(), 640u * 480u * 3u);
  for (uint8_t b : t.GetRawTextureData()) ASSERT_EQ(b, 0);
  EXPECT_EQ(t.updateCount(), 0u);
}

// Each format keeps its own channels, in red, green, blue, alpha order, and reads the missing
// ones as white (colour) or opaque (alpha).
TEST(Texture2D, FormatsKeepTheirChannels) {
  struct Case {
    TextureFormat format;
    int bytes;
  };
  for (Case c : {Case{TextureFormat::RGBA32, 4}, Case{TextureFormat::RGB24, 3}, Case{TextureFormat::Alpha8, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    EXPECT_EQ(engine::BytesPerPixel(c.format), c.bytes);
    Texture2D t(3, 2, c.format, false);
    auto in = Sample(6);
    t.SetPixels32(in);
    auto raw = t.GetRawTextureData();
    // Rows are packed without padding: 3 pixels of RGB24 take 9 bytes, so pixel i starts at i ×
    // bytes. The odd width would expose rows padded to 4 bytes.
    ASSERT_EQ(raw.size(), 6u * c.bytes);
    auto out = t.GetPixels32();
    ASSERT_EQ(out.size(), 6u);
    for (size_t i = 0; i < in.size(); ++i) {
      const uint8_t* p = raw.data() + i * c.bytes;
      Color32 expected = in[i];
      if (c.format == TextureFormat::RGB24) {
        EXPECT_EQ((std::vector<uint8_t>(p, p + 3)), (std::vector<uint8_t>{in[i].r, in[i].g, in[i].b}));
        expected.a = 255;
      } else if (c.format == TextureFormat::Alpha8) {
        EXPECT_EQ(p[0], in[i].a);
        expected = {255, 255, 255, in[i].a};
      } else {
        EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{in[i].r, in[i].g, in[i].b, in[i].a}));
      }
      EXPECT_EQ(out[i], expected) << "pixel " << i;
    }
  }
}

TEST(Texture2D, BulkCallsCheckTheirSizes) {
  Texture2D t(4, 2, TextureFormat::RGB24);
  // The texture has 8 pixels, and SetPixels32 wants exactly that many. LoadRawTextureData differs:
  // it refuses too little but accepts too much.
  EXPECT_THROW(t.SetPixels32(Sample(7)), std::invalid_argument);
  EXPECT_THROW(t.SetPixels32(Sample(9)), std::invalid_argument);
  std::vector<uint8_t> raw(4 * 2 * 3 - 1, 9);
  EXPECT_THROW(t.LoadRawTextureData(raw), std::invalid_argument);
  for (uint8_t b : t.GetRawTextureData()) ASSERT_EQ(b, 0);  // a refused call changes nothing

  // More data than level 0 (as with a mip chain): level 0 is taken.
  std::vector<uint8_t> chain(4 * 2 * 3 + 6);
  for (size_t i = 0; i < chain.size(); ++i) chain[i] = static_cast<uint8_t>(i);
  t.LoadRawTextureData(chain.data(), chain.size());
  // begin() and end() come from two separate calls, so this relies on both returning the same
  // storage.
  EXPECT_EQ((std::vector<uint8_t>(t.GetRawTextureData().begin(), t.GetRawTextureData().end())),
            (std::vector<uint8_t>(chain.begin(), chain.begin() + 24)));
  EXPECT_EQ(t.GetPixels32()[1], (Color32{3, 4, 5, 255}));
}

TEST(Texture2D, SinglePixelsRoundTripAndStayInside) {
  Texture2D t(4, 3, TextureFormat::RGBA32, false);
  // All 256 byte values must survive the trip through float. Storing has to round to the nearest:
  // 255 × (1 - f) can land just under a whole number, and truncating would lose one.
  for (int v = 0; v < 256; ++v) {
    float f = static_cast<float>(v) / 255.0f;
    t.SetPixel(1, 2, Color{f, 1.0f - f, f, 1.0f});
    Color32 back = t.GetPixels32()[2 * 4 + 1];
    ASSERT_EQ(back, (Color32{static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v), 255}));
    ASSERT_EQ(t.GetPixel(1, 2).r, f);
  }
  // Row-major from the bottom: pixel (x, y) is element y * width + x.
  t.SetPixel(3, 0, Color{1, 0, 0, 1});
  EXPECT_EQ(t.GetPixels32()[3], (Color32{255, 0, 0, 255}));
  // Writes outside are dropped; reads outside take the nearest edge pixel.
  auto before = t.GetPixels32();
  // Each axis needs its own check: with a width of 4, (4, 0) would otherwise be element 4, which
  // is pixel (0, 1).
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) t.SetPixel(x, y, Color::White());
  EXPECT_EQ(t.GetPixels32(), before);
  EXPECT_EQ(t.GetPixel(9, -4), t.GetPixel(3, 0));
  EXPECT_EQ(t.GetPixel(-2, 7), t.GetPixel(0, 2));
}

TEST(Texture2D, RendererSeesPixelsAsOfTheLastApply) {
  Texture2D t(2, 2, TextureFormat::RGBA32);
  t.SetPixel(0, 0, Color::White());
  for (uint8_t b : t.appliedData()) ASSERT_EQ(b, 0);
  t.Apply();
  EXPECT_EQ(t.updateCount(), 1u);
  EXPECT_EQ(t.appliedData()[0], 255);
  t.GetRawTextureData()[0] = 17;  // raw data is writable in place
  EXPECT_EQ(t.GetPixels32()[0].r, 17);
  // The texture cannot notice a write through the raw data, so the snapshot must be separate by
  // the time that data is handed out.
  EXPECT_EQ(t.appliedData()[0], 255);
  t.Apply(false);
  EXPECT_EQ(t.updateCount(), 2u);
  EXPECT_EQ(t.appliedData()[0], 17);
}

// Each way of changing the pixels after an Apply leaves the snapshot as applied, where it was, and
// changes the pixels as asked; the next Apply shows them.
TEST(Texture2D, ChangesAfterAnApplyLeaveTheSnapshotInPlace) {
  struct Case {
    const char* what;
    void (*change)(Texture2D&);
  };
  // The changes must fit both formats below. The 16 loaded bytes are all of a 2 × 2 RGBA32 texture
  // and 4 more than RGB24 takes, and byte 5 exists in both; Alpha8, with 4 bytes in all, would not
  // have it.
  for (const Case& c : std::vector<Case>{
           {"SetPixel", [](Texture2D& t) { t.SetPixel(1, 0, Color::Black()); }},
           {"SetPixels32", [](Texture2D& t) { t.SetPixels32(Sample(4)); }},
           {"LoadRawTextureData", [](Texture2D& t) { t.LoadRawTextureData(std::vector<uint8_t>(16, 9)); }},
           {"GetRawTextureData", [](Texture2D& t) { t.GetRawTextureData()[5] = 77; }},
       }) {
    for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
      SCOPED_TRACE(std::string(c.what) + " bpp " + std::to_string(static_cast<int>(format)));
      Texture2D t(2, 2, format, false);
      t.SetPixels32(std::vector<Color32>(4, {10, 20, 30, 255}));
      t.Apply();
      // A real copy of the bytes: a view would follow the snapshot and could not show that it
      // changed.
      const std::vector<uint8_t> applied(t.appliedData().begin(), t.appliedData().end());
      const uint8_t* where = t.appliedData().data();
      Texture2D expected = t;  // the same change on a texture never applied since
      c.change(t);
      c.change(expected);
      EXPECT_EQ(t.appliedData().data(), where);
      EXPECT_EQ(std::vector<uint8_t>(t.appliedData().begin(), t.appliedData().end()), applied);
      const std::vector<uint8_t> now(t.GetRawTextureData().begin(), t.GetRawTextureData().end());
      EXPECT_EQ(now, std::vector<uint8_t>(expected.GetRawTextureData().begin(), expected.GetRawTextureData().end()));
      // Guards the test itself: a change that did nothing would pass the checks above.
      EXPECT_NE(now, applied);
      // Each change gives the same pixels when repeated, so `now` is still the right result after
      // the Apply. A new case has to keep to this.
      c.change(t);  // a second change before the next Apply
      t.Apply();
      EXPECT_EQ(std::vector<uint8_t>(t.appliedData().begin(), t.appliedData().end()), now);
    }
  }
}

TEST(Texture2D, ACopyHasPixelsAndSnapshotOfItsOwn) {
  Texture2D a(2, 1, TextureFormat::RGBA32, false);
  a.SetPixel(0, 0, Color::White());
  a.Apply();
  Texture2D b = a;
  EXPECT_EQ(b.updateCount(), 1u);
  EXPECT_NE(b.appliedData().data(), a.appliedData().data());
  b.SetPixel(0, 0, Color::Black());
  b.Apply();
  EXPECT_EQ(a.GetPixels32()[0], (Color32{255, 255, 255, 255}));
  EXPECT_EQ(a.appliedData()[0], 255);
  EXPECT_EQ(b.appliedData()[0], 0);
  a.GetRawTextureData()[1] = 5;  // and the other way round
  EXPECT_EQ(b.GetPixels32()[0], (Color32{0, 0, 0, 255}));
  Texture2D c(1, 1);
  // At this point the pixels of `a` have green 5 while its snapshot still has 255, so the
  // assignment must carry over the two separately. It also replaces a texture of another size, 1 ×
  // 1.
  c = a;  // assigned, not applied since
  a.SetPixel(0, 0, Color::Clear());
  EXPECT_EQ(c.GetPixels32()[0].g, 5);
  EXPECT_EQ(c.appliedData()[0], 255);
  EXPECT_EQ(c.appliedData()[1], 255);
}

}  // namespace
