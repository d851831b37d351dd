#include <zbar.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets_fixture.h"
#include "engine/assets/qr_code_encoder.h"
#include "engine/assets/texture.h"

using engine::Color32;
using engine::QRCodeEncoder;

namespace {

struct Decoded {
  std::string text;
  zbar::zbar_orientation_t orientation = zbar::ZBAR_ORIENT_UNKNOWN;
  int count = 0;
};

// Decodes the pixels as the screen shows them: the array runs from the bottom row, the image
// handed to zbar from the top one.
Decoded Scan(const std::vector<Color32>& pixels, int width, int height) {
  std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Color32& c = pixels[static_cast<size_t>(height - 1 - y) * width + x];
      grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((c.r + c.g + c.b) / 3);
    }
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t* image = zbar::zbar_image_create();
  zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image, width, height);
  zbar::zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
  Decoded out;
  out.count = zbar::zbar_scan_image(scanner, image);
  if (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image)) {
    out.text.assign(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
    out.orientation = zbar::zbar_symbol_get_orientation(s);
  }
  zbar::zbar_image_destroy(image);
  zbar::zbar_image_scanner_destroy(scanner);
  return out;
}

TEST(QRCodeEncoder, DecodesBackUprightAtAnySize) {
  struct Case {
    std::string text;
    int width, height, margin;
  };
  for (const Case& c : std::vector<Case>{
           {"https://example.com/pay?order=20261230&user=42", 256, 256, 2},
           {"42", 64, 64, 4},            // the smallest code, a few pixels per module
           {"wide", 300, 120, 1},        // not square: centred on the wider side
           {"扫码登录 Quorvella", 200, 200, 0},  // UTF-8 bytes
           {std::string(600, 'x'), 512, 512, 0},
       }) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::vector<Color32> px = QRCodeEncoder::Encode(c.text, c.width, c.height, c.margin);
    ASSERT_EQ(px.size(), static_cast<size_t>(c.width) * c.height);
    Decoded d = Scan(px, c.width, c.height);
    EXPECT_EQ(d.count, 1);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.orientation, zbar::ZBAR_ORIENT_UP);
    for (const Color32& p : px) ASSERT_TRUE(p == QRCodeEncoder::kDark || p == QRCodeEncoder::kLight);
  }
}

// The code fills the smaller side in whole pixels per module, in the middle: with no margin its
// top-left finder pattern starts at the top-left pixel, and on the wider side the rest is white.
TEST(QRCodeEncoder, ModulesAreWholePixelSquaresInTheMiddle) {
  const std::string text = "42";
  int modules = QRCodeEncoder::ModuleCount(text);
  EXPECT_EQ(modules, 21);
  int w = 21 * 3, h = 21 * 3;
  auto px = QRCodeEncoder::Encode(text, w, h);
  auto at = [&](int x, int yFromTop, int width, int height, const std::vector<Color32>& p) {
    return p[static_cast<size_t>(height - 1 - yFromTop) * width + x];
  };
  EXPECT_EQ(at(0, 0, w, h, px), QRCodeEncoder::kDark);          // finder pattern, top left
  EXPECT_EQ(at(w - 1, 0, w, h, px), QRCodeEncoder::kDark);      // top right
  EXPECT_EQ(at(0, h - 1, w, h, px), QRCodeEncoder::kDark);      // bottom left
  EXPECT_EQ(at(3 * 7, 3 * 7, w, h, px), QRCodeEncoder::kLight);  // the separator beside a finder
  // Same code with a margin of 2 on a 25-module side: 2 × 3 light pixels all round.
  int side = (21 + 4) * 3;
  auto framed = QRCodeEncoder::Encode(text, side, side, 2);
  for (int i = 0; i < side; ++i)
    for (int d = 0; d < 6; ++d) {
      ASSERT_EQ(at(i, d, side, side, framed), QRCodeEncoder::kLight) << i << "," << d;
      ASSERT_EQ(at(d, i, side, side, framed), QRCodeEncoder::kLight) << d << "," << i;
      ASSERT_EQ(at(i, side - 1 - d, side, side, framed), QRCodeEncoder::kLight);
      ASSERT_EQ(at(side - 1 - d, i, side, side, framed), QRCodeEncoder::kLight);
    }
  EXPECT_EQ(at(6, 6, side, side, framed), QRCodeEncoder::kDark);
  // Wider than high: the code is centred horizontally, white on both sides.
  auto wide = QRCodeEncoder::Encode(text, 100, 21, 0);
  EXPECT_EQ(at(39, 0, 100, 21, wide), QRCodeEncoder::kDark);  // (100 - 21) / 2 = 39
  EXPECT_EQ(at(38, 0, 100, 21, wide), QRCodeEncoder::kLight);

  // Copied unchanged into a texture, as the widgets do.
  engine::Texture2D tex(w, h, engine::TextureFormat::RGBA32, false);
  tex.SetPixels32(px);
  EXPECT_EQ(tex.GetPixels32(), px);
}

TEST(QRCodeEncoder, BadRequestsAreClearErrors) {
  struct Case {
    std::string text;
    int width, height, margin;
    std::string says;
  };
  for (const Case& c : std::vector<Case>{
           {"", 128, 128, 0, "empty"},
           {std::string(3000, 'x'), 4096, 4096, 0, "too long"},
           {"abc", 0, 128, 0, "size 0 x 128"},
           {"abc", 128, 0, 0, "size 128 x 0"},
           {"abc", -5, 128, 0, "size -5"},
           {"abc", 20, 20, 0, "needs 21 x 21 pixels at least"},
           {"abc", 24, 24, 2, "needs 25 x 25"},
           {"abc", 128, 128, -1, "negative"},
           {"abc", 128, 128, INT_MAX, "needs 4294967315 x 4294967315 pixels at least"},
           {std::string("a\0b", 3), 128, 128, 0, "zero byte"},
       }) {
    SCOPED_TRACE(c.says);
    try {
      QRCodeEncoder::Encode(c.text, c.width, c.height, c.margin);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(QRCodeEncoder::Encode("abc", 21, 21, 0));  // exactly one pixel per module
}

}  // namespace

namespace {

// Whether pixel (x, row from the top) of a width × height code of `text` with `margin` is dark,
// from the code drawn at one pixel per module: a square of `scale` pixels per module, centred.
bool DarkAt(const std::vector<Color32>& grid, int modules, int width, int height, int margin, int x, int fromTop) {
  const int scale = std::min(width, height) / (modules + 2 * margin);
  const int left = (width - modules * scale) / 2, top = (height - modules * scale) / 2;
  const int mx = x - left, my = fromTop - top;
  if (mx < 0 || my < 0 || mx >= modules * scale || my >= modules * scale) return false;
  return grid[static_cast<size_t>(modules - 1 - my / scale) * modules + mx / scale] == QRCodeEncoder::kDark;
}

TEST(QRCodeEncoder, EveryPixelIsItsModulesColourWhereverTheCodeSits) {
  const std::string text = "https://example.com/?q=rows";
  const int n = QRCodeEncoder::ModuleCount(text);
  const std::vector<Color32> grid = QRCodeEncoder::Encode(text, n, n);  // one pixel per module
  struct Case {
    int width, height, margin;
  };
  for (const Case& c : std::vector<Case>{
           {n, n, 0},              // the code is the whole image
           {3 * n + 2, 2 * n, 0},  // fills the height: no light row at all
           {2 * n, 2 * n + 1, 0},  // the code from the top row, one light row below it
           {2 * n + 1, 5 * n, 0},  // tall: light rows above and below
           {4 * n + 3, 4 * n + 3, 3},
           {7, 7 + 2 * n, 0},      // too narrow, refused below
       }) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " margin " + std::to_string(c.margin));
    if (std::min(c.width, c.height) < n + 2 * c.margin) {
      EXPECT_THROW(QRCodeEncoder::Encode(text, c.width, c.height, c.margin), std::invalid_argument);
      continue;
    }
    const std::vector<Color32> px = QRCodeEncoder::Encode(text, c.width, c.height, c.margin);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(px[static_cast<size_t>(c.height - 1 - y) * c.width + x],
                  DarkAt(grid, n, c.width, c.height, c.margin, x, y) ? QRCodeEncoder::kDark : QRCodeEncoder::kLight)
            << "pixel " << x << ", " << y << " from the top";
  }
}

TEST(QRCodeEncoder, EncodesIntoABufferOfExactlyItsSizeOnly) {
  const std::vector<Color32> expected = QRCodeEncoder::Encode("into", 50, 40, 1);
  std::vector<uint8_t> bytes(50 * 40 * 4, 7);
  QRCodeEncoder::EncodeInto("into", 50, 40, 1, bytes);
  EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0);
  for (size_t size : {bytes.size() - 1, bytes.size() + 4, size_t{0}}) {
    std::vector<uint8_t> other(size, 7);
    EXPECT_THROW(QRCodeEncoder::EncodeInto("into", 50, 40, 1, other), std::invalid_argument) << size;
    EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](uint8_t b) { return b == 7; })) << size;
  }
  std::vector<uint8_t> small(8 * 8 * 4, 7);
  EXPECT_THROW(QRCodeEncoder::EncodeInto("into", 8, 8, 0, small), std::invalid_argument);  // 21 modules
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 7; }));
}

}  // namespace
