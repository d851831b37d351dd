/*
 * Checks PNG decoding and the sprites cut from the resulting textures, on tiny images that the
 * tests write themselves with libpng. WritePng takes rows top first, as PNG stores them, while
 * textures hold the bottom row first, so expected pixels list the rows in reverse. ReadBytes and
 * WithClaimedSize turn such a file into bytes in memory with an altered header, to tell a refused
 * size from damaged data. Sprite rects count from the texture's bottom left corner, in pixels.
 */
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "assets_fixture.h"
#include "png_chunk.h"
#include "engine/assets/png_file.h"
#include "engine/assets/sprite.h"

using engine::Color32;
using engine::Sprite;

namespace {

// Writes an 8-bit PNG with libpng directly. `rows` runs top row first, as the file stores it;
// each row holds width × channels bytes (channels 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA).
void WritePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& rows,
              bool interlaced = false) {
  // Indexed directly by the channel count, 1 to 4; entry 0 is a filler.
  static const int kTypes[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                               PNG_COLOR_TYPE_RGBA};
  FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT_NE returns from this helper only, which is why it must return void. The calling test
  // goes on and meets the missing file itself.
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, kTypes[channels],
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Interlace handling is not turned on, so libpng takes each row as a row of an Adam7 pass. For a
  // 1 × 2 image that fits: the top pixel is all of pass 1, the bottom one all of pass 7, and the
  // passes between are empty. A larger interlaced image would have to be split into its passes
  // here.
  for (int y = 0; y < height; ++y)
    png_write_row(png, rows.data() + static_cast<size_t>(y) * width * channels);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// A 3 × 2 RGBA image whose every pixel is distinct: top row first.
std::vector<uint8_t> TopDownRgba() {
  // The pixel with alpha 0 keeps its colour 110, 120, 130 in the expected lists, so a loader that
  // multiplied colours by alpha would fail.
  return {10, 20, 30, 255, 40, 50, 60, 200, 70, 80, 90, 100,      // top row
          110, 120, 130, 0, 140, 150, 160, 255, 170, 180, 190, 9};  // bottom row
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The stream buffer iterator reads raw bytes without skipping whitespace, and `{}` is the end of
  // the stream. A file that does not open gives an empty vector.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A PNG whose header claims another size than its data holds (IHDR is the first chunk).
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  auto put = [&](size_t at, uint32_t v) {
    // PNG stores numbers with the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  // The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts at 16
  // and the height at 20.
  put(16, width);
  put(20, height);
  // This must come last, because the checksum covers the new sizes. It runs over the type and the
  // 13 data bytes, 17 from offset 12, and is stored right after them at 29. With a stale checksum
  // the header would fail as damaged before its size mattered.
  put(29, assets_test::PngChunkCrc(png.data() + 12, 17));
  return png;
}

class SpriteTest : public assets_test::AssetsFixture {};

TEST_F(SpriteTest, PngLoadsBottomRowFirstWithItsName) {
  WritePng(PathOf("icon.png"), 3, 2, 4, TopDownRgba());
  engine::Texture2D t = engine::PngFile::Load(PathOf("icon.png"));
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(t.format(), engine::TextureFormat::RGBA32);
  EXPECT_EQ(t.mipmapCount(), 1);
  EXPECT_EQ(t.name, "icon");
  // Texture rows run bottom-up: the file's bottom row is row 0.
  std::vector<Color32> expected = {{110, 120, 130, 0}, {140, 150, 160, 255}, {170, 180, 190, 9},
                                   {10, 20, 30, 255},  {40, 50, 60, 200},    {70, 80, 90, 100}};
  EXPECT_EQ(t.GetPixels32(), expected);
  EXPECT_EQ(t.updateCount(), 1u);  // loaded textures are ready to show
}

// Other colour types expand to RGBA: grey to three equal channels, missing alpha to opaque.
TEST_F(SpriteTest, PngColourTypesExpandToRgba) {
  struct Case {
    int channels;
    std::vector<uint8_t> topThenBottom;  // one pixel per row, 1 × 2 image
    std::vector<Color32> bottomThenTop;
    bool interlaced;
  };
  // Only the RGB case is interlaced, so there the loader has to gather its two rows from separate
  // passes.
  for (const Case& c : std::vector<Case>{
           {1, {200, 7}, {{7, 7, 7, 255}, {200, 200, 200, 255}}, false},
           {2, {200, 50, 7, 60}, {{7, 7, 7, 60}, {200, 200, 200, 50}}, false},
           {3, {1, 2, 3, 4, 5, 6}, {{4, 5, 6, 255}, {1, 2, 3, 255}}, true},
       }) {
    SCOPED_TRACE(c.channels);
    WritePng(PathOf("c.png"), 1, 2, c.channels, c.topThenBottom, c.interlaced);
    EXPECT_EQ(engine::PngFile::Load(PathOf("c.png")).GetPixels32(), c.bottomThenTop);
  }
}

TEST_F(SpriteTest, UnreadablePngsAreClearErrors) {
  EXPECT_THROW(engine::PngFile::Load(PathOf("missing.png")), std::runtime_error);
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(PathOf("text.png")) << "not a png at all";
  try {
    engine::PngFile::Load(PathOf("text.png"));
    FAIL() << "a text file loaded as a PNG";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("text.png"), std::string::npos) << e.what();
  }
  // A PNG cut short after its header.
  WritePng(PathOf("whole.png"), 3, 2, 4, TopDownRgba());
  std::ifstream in(PathOf("whole.png"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so the header is whole and the cut
  // falls 7 bytes into the next chunk.
  std::ofstream(PathOf("cut.png"), std::ios::binary) << bytes.substr(0, 40);
  EXPECT_THROW(engine::PngFile::Load(PathOf("cut.png")), std::runtime_error);
}

TEST_F(SpriteTest, PngBytesInMemoryDecodeAsTheFileLoads) {
  WritePng(PathOf("icon.png"), 3, 2, 4, TopDownRgba());
  std::vector<uint8_t> bytes = ReadBytes(PathOf("icon.png"));
  engine::Texture2D t = engine::PngFile::Decode(bytes, "from bundle");
  EXPECT_EQ(t.name, "from bundle");
  EXPECT_EQ(t.GetPixels32(), engine::PngFile::Load(PathOf("icon.png")).GetPixels32());
  // The closing IEND chunk is only 12 bytes long; the other 8 are the CRC of the last IDAT chunk
  // and 4 bytes of its data.
  bytes.resize(bytes.size() - 20);  // the image data cut short
  EXPECT_THROW(engine::PngFile::Decode(bytes, "cut"), std::runtime_error);
  EXPECT_THROW(engine::PngFile::Decode({}, "empty"), std::runtime_error);
}

// A header may claim a size far beyond its data: it is refused before any pixel memory is taken.
TEST_F(SpriteTest, ClaimedSizesBeyondTheLimitsAreRefused) {
  WritePng(PathOf("tiny.png"), 1, 1, 4, {1, 2, 3, 4});
  std::vector<uint8_t> tiny = ReadBytes(PathOf("tiny.png"));
  // The first two pairs break the limit on one side. 10000 × 10000 has both sides below 16385, so
  // it is refused for its total of 100 million pixels.
  for (auto [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{20000, 1}, {1, 16385}, {10000, 10000}}) {
    try {
      // A refused size is an invalid_argument, damaged data a runtime_error. If the size were
      // checked only after reading the pixels, the short data would throw the other type, which
      // the handler below does not catch.
      engine::PngFile::Decode(WithClaimedSize(tiny, w, h), "huge");
      ADD_FAILURE() << w << " x " << h << " decoded";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(w) + " x " + std::to_string(h)), std::string::npos)
          << e.what();
    }
  }
  // Within the limits the same trick is a plain read error: the data ends early.
  EXPECT_THROW(engine::PngFile::Decode(WithClaimedSize(tiny, 4, 4), "short"), std::runtime_error);
  // The control case: rewriting the true size leaves a file that decodes, so the errors above come
  // from the claimed sizes and not from the editing.
  EXPECT_EQ(engine::PngFile::Decode(WithClaimedSize(tiny, 1, 1), "same").GetPixels32(),
            (std::vector<Color32>{{1, 2, 3, 4}}));
}

TEST_F(SpriteTest, SpriteShowsItsRectOfTheTexture) {
  WritePng(PathOf("sheet.png"), 3, 2, 4, TopDownRgba());
  auto sheet = std::make_shared<engine::Texture2D>(engine::PngFile::Load(PathOf("sheet.png")));
  // The pivot is given as a fraction of the rect and read back in pixels: 0.5 × 2 = 1. At 50
  // pixels per unit the 2 pixels make 0.04 units. textureRect divides by the 3 × 2 texture, giving
  // 1/3, 0, 2/3 and 1.
  auto s = Sprite::Create(sheet, {1, 0, 2, 2}, {0.5f, 0.0f}, 50.0f);
  EXPECT_EQ(s->name, "sheet");
  EXPECT_EQ(s->rect(), (engine::Rect{1, 0, 2, 2}));
  EXPECT_EQ(s->pivot(), (engine::Vector2{1, 0}));
  EXPECT_EQ(s->size(), (engine::Vector2{0.04f, 0.04f}));
  EXPECT_EQ(s->textureRect(), (engine::Rect{1.0f / 3, 0, 2.0f / 3, 1}));
  std::vector<Color32> expected = {{140, 150, 160, 255}, {170, 180, 190, 9}, {40, 50, 60, 200}, {70, 80, 90, 100}};
  EXPECT_EQ(s->GetPixels32(), expected);
  EXPECT_EQ(s->texture(), sheet);

  auto whole = Sprite::LoadPng(PathOf("sheet.png"));
  EXPECT_EQ(whole->rect(), (engine::Rect{0, 0, 3, 2}));
  EXPECT_EQ(whole->GetPixels32(), sheet->GetPixels32());
}

TEST_F(SpriteTest, SpriteRectsMustLieOnTheTexture) {
  auto tex = std::make_shared<engine::Texture2D>(4, 4);
  // In turn: no width, a negative height, past the right edge (1 + 4 > 4), past the top, left of
  // the texture, and an origin between pixels.
  for (engine::Rect r : {engine::Rect{0, 0, 0, 4}, engine::Rect{0, 0, 4, -1}, engine::Rect{1, 0, 4, 4},
                         engine::Rect{0, 1, 4, 4}, engine::Rect{-1, 0, 2, 2}, engine::Rect{0.5f, 0, 2, 2}})
    EXPECT_THROW(Sprite::Create(tex, r), std::invalid_argument) << r.x << "," << r.y << "," << r.width << "," << r.height;
  EXPECT_THROW(Sprite::Create(nullptr, {0, 0, 1, 1}), std::invalid_argument);
  // The sprite's size is its rect divided by this number, so zero is refused.
  EXPECT_THROW(Sprite::Create(tex, {0, 0, 1, 1}, {0.5f, 0.5f}, 0.0f), std::invalid_argument);
  // Opposite borders, x with z and y with w, may not add up to more than the rect: 2 + 3 and 4 + 1
  // both exceed 4. The 2 + 2 accepted below fills it exactly.
  for (engine::Vector4 border : {engine::Vector4{-1, 0, 0, 0}, engine::Vector4{2, 0, 3, 0}, engine::Vector4{0, 4, 0, 1}})
    EXPECT_THROW(Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 100, border), std::invalid_argument) << border.x;
  EXPECT_NO_THROW(Sprite::Create(tex, {0, 0, 4, 4}));
  EXPECT_NO_THROW(Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 100, {2, 2, 2, 2}));
}

TEST_F(SpriteTest, FolderGivesANamedListInNameOrder) {
  std::filesystem::create_directories(dir_ / "actions");
  // Written out of order, with a file that is not a PNG by name.
  for (auto [name, grey] : std::vector<std::pair<std::string, uint8_t>>{{"3", 30}, {"1", 10}, {"2", 20}})
    WritePng(PathOf("actions/" + name + ".png"), 1, 1, 1, {grey});
  std::ofstream(PathOf("actions/readme.txt")) << "x";
  engine::SpriteList list = Sprite::LoadFolder(PathOf("actions"));
  ASSERT_EQ(list.size(), 3u);
  // Each grey is ten times the number in the file's name, so this catches a wrong order as well as
  // a name paired with another file's pixels.
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->name, std::to_string(i + 1));
    uint8_t grey = static_cast<uint8_t>((i + 1) * 10);
    EXPECT_EQ(list[i]->GetPixels32(), (std::vector<Color32>{{grey, grey, grey, 255}}));
  }
  EXPECT_THROW(Sprite::LoadFolder(PathOf("nowhere")), std::runtime_error);
}

}  // namespace
