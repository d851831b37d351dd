#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/console.h"
#include "text_fixture.h"

using engine::HorizontalWrapMode;
using engine::TextAnchor;
using engine::TextGenerator;
using engine::VerticalWrapMode;
using text_test::LineStarts;
using text_test::RawFace;
using text_test::Settings;

namespace {

constexpr float kRoom = 10000;  // a rectangle nothing overflows

TEST(TextGenerator, FourVerticesPerShownCharacterCountedInUtf16Units) {
  struct Case {
    const char* text;
    int units;
  };
  for (Case c : {Case{"", 0}, Case{"abc", 3}, Case{"a b ", 4}, Case{"中文 text", 7}, Case{"line\nbreak\n", 11},
                 Case{"\xF0\x9F\x98\x80x", 3}, Case{"a\xFF" "b", 3}}) {
    SCOPED_TRACE(c.text);
    TextGenerator g;
    ASSERT_TRUE(g.Populate(c.text, Settings(kRoom, kRoom)));
    EXPECT_EQ(TextGenerator::Utf16Length(c.text), c.units);
    EXPECT_EQ(g.characterCount(), c.units);
    EXPECT_EQ(g.characterCountVisible(), c.units);
    EXPECT_EQ(g.vertexCount(), 4 * c.units);
  }
}

// Widths and line breaks follow FreeType's advances and kerning: a rectangle exactly as wide as a
// run holds it, and a hair narrower breaks it at the space before.
TEST(TextGenerator, LinesBreakWhereFreeTypesAdvancesSay) {
  RawFace dejavu(text_test::kDejaVu), chinese(text_test::kChinese);
  const int px = 20;
  const float ava = dejavu.Width("AVA VAW", px);
  struct Case {
    const char* text;
    float width;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {"AVA VAW", ava, {0}},
      {"AVA VAW", ava - 0.5f, {0, 4}},
      {"AVA VAW WAVE", dejavu.Width("AVA VAW", px), {0, 8}},
      // Spaces at a break hang past the edge: the line is as wide as its last letter.
      {"AVA    AVA", dejavu.Width("AVA", px), {0, 7}},
      // A word longer than the line breaks inside it.
      {"AVAVAVAV", dejavu.Width("AVAVA", px), {0, 5}},
      // A line break always breaks, and an empty line is a line.
      {"A\n\nV", kRoom, {0, 2, 3}},
      // Chinese breaks between any two characters, but never before a closing mark.
      {"中文测试", chinese.Width("中文", px), {0, 2}},
      {"中文，测试", chinese.Width("中文", px), {0, 1, 3}},
      {"ab中文", dejavu.Width("ab", px) + chinese.Width("中", px), {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextGenerator g;
    ASSERT_TRUE(g.Populate(c.text, Settings(c.width, kRoom, px)));
    EXPECT_EQ(LineStarts(g), c.starts);
    EXPECT_EQ(g.characterCountVisible(), TextGenerator::Utf16Length(c.text));
  }
}

TEST(TextGenerator, PreferredWidthIsTheWidestLineAsFreeTypeMeasuresIt) {
  RawFace dejavu(text_test::kDejaVu), chinese(text_test::kChinese);
  TextGenerator g;
  for (int px : {11, 24, 50}) {
    EXPECT_EQ(g.GetPreferredWidth("AVA WAVE", Settings(10, 10, px)), dejavu.Width("AVA WAVE", px)) << px;
    EXPECT_EQ(g.GetPreferredWidth("短\n中文测试\nab", Settings(10, 10, px)), chinese.Width("中文测试", px)) << px;
    EXPECT_EQ(g.GetPreferredWidth("_", Settings(0, 0, px)), dejavu.Advance(U'_', px));
  }
  // Scaled: a size of 10 at twice the scale is measured at 20 pixels.
  auto s = Settings(10, 10, 10);
  s.scaleFactor = 2;
  EXPECT_EQ(g.GetPreferredWidth("AVA", s), dejavu.Width("AVA", 20));
}

TEST(TextGenerator, PreferredHeightStacksLinesWithTheSpacing) {
  RawFace dejavu(text_test::kDejaVu);
  const float lh = dejavu.LineHeight(20);
  TextGenerator g;
  for (float spacing : {1.0f, 1.5f, 0.5f}) {
    auto s = Settings(kRoom, 1, 20);
    s.lineSpacing = spacing;
    EXPECT_FLOAT_EQ(g.GetPreferredHeight("a\nb\nc", s), lh + 2 * lh * spacing) << spacing;
  }
  // Wrapped at the rectangle's width: three words, one per line.
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("AVA AVA AVA", Settings(dejavu.Width("AVA", 20), 1, 20)), 3 * lh);
}

// What a rectangle shows of three lines under each overflow mode, with its height counted in lines.
TEST(TextGenerator, OverflowModesDecideWhatIsShown) {
  RawFace dejavu(text_test::kDejaVu);
  const float lh = dejavu.LineHeight(20);
  const float word = dejavu.Width("AVA", 20);
  struct Case {
    const char* text;
    float width, height;
    HorizontalWrapMode h;
    VerticalWrapMode v;
    int lines, visible;
  };
  const Case cases[] = {
      {"a\nb\nc", kRoom, 2 * lh, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 2, 4},
      {"a\nb\nc", kRoom, 2 * lh - 0.5f, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1, 2},
      {"a\nb\nc", kRoom, lh - 0.5f, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 0, 0},
      {"a\nb\nc", kRoom, lh - 0.5f, HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, 3, 5},
      {"AVA AVA AVA", word, lh, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1, 4},
      {"AVA AVA AVA", word, lh, HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 1, 11},
      {"AVA AVA AVA", word, lh, HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, 3, 11},
      {"AVA AVA AVA", word, 0, HorizontalWrapMode::Overflow, VerticalWrapMode::Overflow, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.width << " x " << c.height << " h" << static_cast<int>(c.h)
                                    << " v" << static_cast<int>(c.v));
    auto s = Settings(c.width, c.height, 20);
    s.horizontalOverflow = c.h;
    s.verticalOverflow = c.v;
    TextGenerator g;
    ASSERT_TRUE(g.Populate(c.text, s));
    EXPECT_EQ(g.lineCount(), c.lines);
    EXPECT_EQ(g.characterCountVisible(), c.visible);
    EXPECT_EQ(g.vertexCount(), 4 * c.visible);
    EXPECT_EQ(g.characterCount(), TextGenerator::Utf16Length(c.text));
  }
}

// The best-fit size by brute force with FreeType: the largest size whose single line fits the
// rectangle's width and whose line height fits its height.
int LargestFittingSize(RawFace& face, const char* text, float width, float height, int min, int max) {
  for (int size = max; size >= min; --size)
    if (face.Width(text, size) <= width && face.LineHeight(size) <= height) return size;
  return min;
}

TEST(TextGenerator, BestFitTakesTheLargestSizeThatShowsEverything) {
  RawFace dejavu(text_test::kDejaVu);
  const float h18 = dejavu.LineHeight(18);
  ASSERT_LT(h18, dejavu.LineHeight(19));
  // One line of any size up to 40 fits this height, two lines of size 25 do not: the sizes between
  // are decided by the width alone.
  const float oneLine = dejavu.LineHeight(40) + 0.25f;
  ASSERT_GT(2 * dejavu.LineHeight(25), oneLine);
  const float width30 = dejavu.Width("WAVE AVA", 30) + 0.25f;
  struct Case {
    const char* name;
    const char* text;
    float width, height;
    int min, expected;
    bool all;
  };
  const Case cases[] = {
      {"fits at the maximum", "AVA", kRoom, kRoom, 18, 40, true},
      {"fits only at the minimum", "AVA", kRoom, h18, 18, 18, true},
      {"never fits", "AVA WAVE", kRoom, h18 - 1, 18, 18, false},
      {"empty text", "", 5, 5, 18, 40, true},
      {"markup is not judged", "<b>AVA</b>", kRoom, kRoom, 18, 40, true},
      {"between, by width", "WAVE AVA", width30, oneLine, 25,
       LargestFittingSize(dejavu, "WAVE AVA", width30, oneLine, 25, 40), true},
      {"between, by height", "WAVE", kRoom, dejavu.LineHeight(27) + 0.25f, 18,
       LargestFittingSize(dejavu, "WAVE", kRoom, dejavu.LineHeight(27) + 0.25f, 18, 40), true},
      {"maximum below minimum", "AVA", kRoom, kRoom, 41, 41, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Settings(c.width, c.height, 12);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = c.min;
    s.resizeTextMaxSize = 40;
    TextGenerator g;
    ASSERT_TRUE(g.Populate(c.text, s));
    EXPECT_EQ(g.fontSizeUsedForBestFit(), c.expected);
    const int shown = TextGenerator::Utf16Length(c.text) - (std::string_view(c.text).starts_with("<b>") ? 7 : 0);
    EXPECT_EQ(g.characterCountVisible() == shown, c.all);
    // The result is that of a plain generation at the chosen size.
    auto plain = s;
    plain.resizeTextForBestFit = false;
    plain.fontSize = c.expected;
    TextGenerator p;
    p.Populate(c.text, plain);
    EXPECT_EQ(g.characterCountVisible(), p.characterCountVisible());
    EXPECT_EQ(g.vertexCount(), p.vertexCount());
  }
  // The brute force itself lands between the ends, or the two cases above would say little.
  EXPECT_EQ(LargestFittingSize(dejavu, "WAVE AVA", width30, oneLine, 25, 40), 30);
  EXPECT_EQ(LargestFittingSize(dejavu, "WAVE", kRoom, dejavu.LineHeight(27) + 0.25f, 18, 40), 27);
}

// Sizes past the largest pixel size, or below one pixel, or that the scale rounds to the same
// pixel size, arrange alike: a range of any width is settled in a few tries, with the result of
// trying every size downwards.
TEST(TextGenerator, BestFitOverAnyRangeOfSizesGivesTheSizeATryOfEachWould) {
  struct Case {
    const char* name;
    float width, height, scale;
    int min, max, expected;
  };
  const Case cases[] = {
      {"fits at the widest maximum", kRoom, kRoom, 1, 1, INT_MAX, INT_MAX},
      // At zero pixels nothing has a size that could overflow.
      {"fits nowhere above zero pixels", 1, 1, 1, INT_MIN, INT_MAX, 0},
      {"fits nowhere down to the minimum", 1, 1, 1, 1, INT_MAX, 1},
      {"fits only at a small size", 40, 14, 1, INT_MIN, INT_MAX, -1},
      {"a scale that rounds sizes together", 90, 40, 2.37f, 1, 1000000, -1},
      {"a small scale", kRoom / 20, kRoom / 20, 0.05f, 1, INT_MAX, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Settings(c.width, c.height, 12);
    s.scaleFactor = c.scale;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = c.min;
    s.resizeTextMaxSize = c.max;
    TextGenerator g;
    ASSERT_TRUE(g.Populate("AVA", s));
    int expected = c.expected;
    if (expected == -1) {
      // A plain generation at each size downwards, from the first at the largest pixel size.
      int top = 1;
      while (engine::PixelSize(top, c.scale) < engine::Font::kMaxPixelSize) ++top;
      auto plain = s;
      plain.resizeTextForBestFit = false;
      for (int size = std::min(c.max, top); size >= std::max(c.min, 1) && expected == -1; --size) {
        plain.fontSize = size;
        TextGenerator p;
        p.Populate("AVA", plain);
        if (p.characterCountVisible() == 3) expected = size == top ? c.max : size;
      }
      ASSERT_GT(expected, 1) << "the case should fit at some size below the largest";
    }
    EXPECT_EQ(g.fontSizeUsedForBestFit(), expected);
  }
}

TEST(TextGenerator, ChineseTextMeasuresAndItsGlyphsAreInTheAtlas) {
  RawFace chinese(text_test::kChinese);
  const char* text = "中文标签，测试";
  auto s = Settings(kRoom, kRoom, 26);
  TextGenerator g;
  ASSERT_TRUE(g.Populate(text, s));
  EXPECT_EQ(g.characterCountVisible(), 7);
  EXPECT_EQ(g.rectExtents().width, chinese.Width(text, 26));
  const auto& tex = s.font->texture();
  int c = 0;
  for (char32_t ch : text_test::Decode(text)) {
    engine::CharacterInfo info;
    ASSERT_TRUE(s.font->GetCharacterInfo(ch, info, 26));
    FT_GlyphSlot glyph = chinese.Load(ch, 26, FT_LOAD_RENDER);
    ASSERT_EQ(info.maxX - info.minX, static_cast<int>(glyph->bitmap.width));
    // The quad spans the glyph's pixels and maps to its place in the atlas.
    const auto* q = &g.verts()[static_cast<size_t>(c) * 4];
    EXPECT_FLOAT_EQ(q[1].position.x - q[0].position.x, static_cast<float>(glyph->bitmap.width));
    EXPECT_FLOAT_EQ(q[0].position.y - q[3].position.y, static_cast<float>(glyph->bitmap.rows));
    EXPECT_EQ(q[3].uv0, info.uvBottomLeft);
    EXPECT_EQ(q[1].uv0, info.uvTopRight);
    // Some pixel under the quad is inked.
    const int x0 = static_cast<int>(std::lround(info.uvBottomLeft.x * static_cast<float>(tex.width())));
    const int y0 = static_cast<int>(std::lround(info.uvBottomLeft.y * static_cast<float>(tex.height())));
    int ink = 0;
    for (int y = y0; y < y0 + info.maxY - info.minY; ++y)
      for (int x = x0; x < x0 + info.maxX - info.minX; ++x) ink += tex.GetPixel(x, y).a > 0.5f;
    EXPECT_GT(ink, 10) << c;
    ++c;
  }
}

// Where the block of text lands in a 200 × 100 rectangle around its centre, per anchor.
TEST(TextGenerator, AnchorsPlaceTheBlock) {
  RawFace dejavu(text_test::kDejaVu);
  const float w = dejavu.Width("AVA", 20), lh = dejavu.LineHeight(20);
  struct Case {
    TextAnchor anchor;
    float x, top;
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, -100, 50},         {TextAnchor::UpperCenter, -w / 2, 50},
      {TextAnchor::UpperRight, 100 - w, 50},     {TextAnchor::MiddleLeft, -100, lh / 2},
      {TextAnchor::MiddleCenter, -w / 2, lh / 2}, {TextAnchor::MiddleRight, 100 - w, lh / 2},
      {TextAnchor::LowerLeft, -100, -50 + lh},   {TextAnchor::LowerCenter, -w / 2, -50 + lh},
      {TextAnchor::LowerRight, 100 - w, -50 + lh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    auto s = Settings(200, 100, 20);
    s.pivot = {0.5f, 0.5f};
    s.textAnchor = c.anchor;
    TextGenerator g;
    ASSERT_TRUE(g.Populate("AVA", s));
    EXPECT_FLOAT_EQ(g.rectExtents().x, c.x);
    EXPECT_FLOAT_EQ(g.rectExtents().yMax(), c.top);
    EXPECT_FLOAT_EQ(g.rectExtents().height, lh);
    ASSERT_EQ(g.lineCount(), 1);
    EXPECT_FLOAT_EQ(g.lines()[0].topY, c.top);
    // The first glyph sits on the baseline, at its bearing from the pen.
    engine::CharacterInfo info;
    ASSERT_TRUE(s.font->GetCharacterInfo(U'A', info, 20));
    EXPECT_FLOAT_EQ(g.verts()[0].position.x, c.x + static_cast<float>(info.minX));
    EXPECT_FLOAT_EQ(g.verts()[0].position.y, c.top - dejavu.Ascent(20) + static_cast<float>(info.maxY));
  }
}

TEST(TextGenerator, MarkupStylesAndIsNotShown) {
  RawFace bold(text_test::kDejaVuBold);
  TextGenerator g;
  auto s = Settings(kRoom, kRoom, 20);
  ASSERT_TRUE(g.Populate("<color=#ff000080>A</color><b>W</b>V", s));
  EXPECT_EQ(g.characterCount(), TextGenerator::Utf16Length("<color=#ff000080>A</color><b>W</b>V"));
  EXPECT_EQ(g.characterCountVisible(), 3);
  ASSERT_EQ(g.vertexCount(), 12);
  EXPECT_EQ(g.verts()[0].color, (engine::Color32{255, 0, 0, 128}));
  EXPECT_EQ(g.verts()[8].color, (engine::Color32{255, 255, 255, 255}));
  // The bold W advances as DejaVu Sans Bold's W does.
  const auto& chars = g.characters();
  const int w = TextGenerator::Utf16Length("<color=#ff000080>A</color><b>");
  EXPECT_EQ(chars[static_cast<size_t>(w)].charWidth, bold.Advance(U'W', 20));

  struct Case {
    const char* text;
    bool rich;
    int visible;
  };
  for (Case c : {Case{"<b>x</b>", false, 8}, Case{"<x>y", true, 4}, Case{"</b>y", true, 5}, Case{"<size=0>y", true, 9},
                 Case{"<size=30>y</size>z", true, 2}, Case{"<color=#12>y", true, 12}, Case{"a<b", true, 3}}) {
    SCOPED_TRACE(c.text);
    s.richText = c.rich;
    ASSERT_TRUE(g.Populate(c.text, s));
    EXPECT_EQ(g.characterCountVisible(), c.visible);
    EXPECT_EQ(g.vertexCount(), 4 * c.visible);
  }
  // A size tag sets the size in points, and the line takes the height of its largest size.
  RawFace dejavu(text_test::kDejaVu);
  EXPECT_FLOAT_EQ(g.GetPreferredWidth("<size=30>y</size>z", s), dejavu.Advance(U'y', 30) + dejavu.Advance(U'z', 20));
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("<size=30>y</size>z", s), dejavu.LineHeight(30));
}

TEST(TextGenerator, BadSettingsGenerateNothing) {
  TextGenerator g;
  ASSERT_TRUE(g.Populate("abc", Settings(kRoom, kRoom)));
  auto s = Settings(kRoom, kRoom);
  s.font = nullptr;
  engine::Console::Capture capture;
  EXPECT_FALSE(g.PopulateWithErrors("abc", s, "Title"));
  EXPECT_EQ(g.vertexCount(), 0);
  EXPECT_EQ(g.characterCountVisible(), 0);
  EXPECT_EQ(capture.texts(engine::LogType::Error), std::vector<std::string>{"Text generation failed for Title: no font"});
  // Size zero (or a scale that makes it zero) takes no room and shows empty quads.
  for (auto [size, scale] : {std::pair{0, 1.0f}, std::pair{-5, 1.0f}, std::pair{10, 0.0f}}) {
    auto z = Settings(kRoom, kRoom, size);
    z.scaleFactor = scale;
    ASSERT_TRUE(g.Populate("ab", z));
    EXPECT_EQ(g.rectExtents().width, 0);
    for (const auto& v : g.verts()) EXPECT_EQ(v.position.x, g.verts()[0].position.x);
  }
}

// A result kept from before the atlas was rebuilt would point into the old texture layout.
TEST(TextGenerator, RegeneratesAfterTheAtlasIsRebuilt) {
  auto font = std::shared_ptr<engine::Font>(text_test::FontOf({text_test::kDejaVu, text_test::kChinese}));
  auto s = Settings(kRoom, kRoom, 40);
  s.font = font;
  TextGenerator g;
  ASSERT_TRUE(g.Populate("A", s));
  const engine::Vector2 before = g.verts()[1].uv0;
  std::string many;
  for (char32_t c = 0x4E00; c < 0x4E00 + 100; ++c) engine::AppendUtf8(many, c);
  font->RequestCharactersInTexture(many, 40);
  engine::CharacterInfo info;
  ASSERT_TRUE(font->GetCharacterInfo(U'A', info, 40));
  ASSERT_NE(info.uvTopRight, before);
  ASSERT_TRUE(g.Populate("A", s));
  EXPECT_EQ(g.verts()[1].uv0, info.uvTopRight);
}

}  // namespace
