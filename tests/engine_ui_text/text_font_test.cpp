/*
 * Compares a font's metrics, styles, fallback and atlas pixels with the same font files opened
 * directly in FreeType through RawFace. A character has to be requested at a given size before
 * GetCharacterInfo finds it, so the atlas tests request first and then check the pixels with
 * ExpectGlyphInAtlas. The metric tests share one default font for the whole run. The atlas tests
 * make their own, because they count updates and rebuilds and need an atlas that nothing has
 * filled before.
 */
#include <gtest/gtest.h>

#include <set>

#include "text_fixture.h"

using engine::CharacterInfo;
using engine::Font;
using engine::FontStyle;
using text_test::DefaultFont;
using text_test::RawFace;

namespace {

TEST(Font, AdvancesAndKerningAreFreeTypes) {
  RawFace dejavu(text_test::kDejaVu), chinese(text_test::kChinese);
  auto font = DefaultFont();
  for (int px : {9, 12, 20, 37, 64}) {
    SCOPED_TRACE(px);
    for (char32_t c : std::u32string(U"AVWaj.1 _-")) {
      // RawFace divides FreeType's whole 1/64 pixels by 64, which a float holds exactly at these
      // sizes, so no tolerance is needed.
      EXPECT_EQ(font->GetGlyph(c, px, FontStyle::Normal).advance, dejavu.Advance(c, px)) << static_cast<int>(c);
      EXPECT_EQ(font->GetGlyph(c, px, FontStyle::Normal).family, 0);
    }
    for (char32_t c : std::u32string(U"中文测试，")) {
      EXPECT_EQ(font->GetGlyph(c, px, FontStyle::Normal).advance, chinese.Advance(c, px));
      // Families are tried in order: the first has none of these characters, so the second, at
      // index 1, supplies them.
      EXPECT_EQ(font->GetGlyph(c, px, FontStyle::Normal).family, 1);
    }
    EXPECT_EQ(font->GetKerning(U'A', U'V', px, FontStyle::Normal), dejavu.Kerning(U'A', U'V', px));
    EXPECT_EQ(font->GetLineMetrics(px).lineHeight, dejavu.LineHeight(px));
    EXPECT_EQ(font->GetLineMetrics(px).ascent, dejavu.Ascent(px));
  }
  // The pair is kerned at all, or the comparison above would say nothing.
  EXPECT_LT(dejavu.Kerning(U'A', U'V', 37), 0);
  // Across families there is no kerning.
  EXPECT_EQ(font->GetKerning(U'A', U'中', 20, FontStyle::Normal), 0);
}

TEST(Font, StylesUseTheirFilesOrAreMadeFromTheNormalFace) {
  RawFace bold(text_test::kDejaVuBold), chinese(text_test::kChinese);
  auto font = DefaultFont();
  EXPECT_EQ(font->GetGlyph(U'W', 24, FontStyle::Bold).advance, bold.Advance(U'W', 24));
  // If both faces had the same advance, the check above could not tell which file was used.
  EXPECT_NE(bold.Advance(U'W', 24), font->GetGlyph(U'W', 24, FontStyle::Normal).advance);
  // WenQuanYi has no bold face: its bold is emboldened, which widens the advance.
  EXPECT_GT(font->GetGlyph(U'中', 24, FontStyle::Bold).advance, chinese.Advance(U'中', 24));
  // Slanting the normal face leaves the advance as it was, unlike emboldening.
  EXPECT_EQ(font->GetGlyph(U'中', 24, FontStyle::Italic).advance, chinese.Advance(U'中', 24));
}

TEST(Font, FallsBackForMissingCharacters) {
  auto font = DefaultFont();
  EXPECT_TRUE(font->HasCharacter(U'A'));
  EXPECT_TRUE(font->HasCharacter(U'中'));
  // A private-use code point, to which Unicode assigns no character.
  EXPECT_FALSE(font->HasCharacter(0x10FFFD));
  // A character no family has measures as the first family's missing-glyph box.
  RawFace dejavu(text_test::kDejaVu);
  // FT_Load_Glyph uses the size currently set on the face. RawFace::Load would set it, but it
  // looks glyphs up by character, and here glyph 0 is wanted by its index.
  dejavu.Size(20);
  ASSERT_EQ(FT_Load_Glyph(dejavu.face(), 0, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
  const auto& g = font->GetGlyph(0x10FFFD, 20, FontStyle::Normal);
  EXPECT_EQ(g.family, 0);
  EXPECT_EQ(g.glyphIndex, 0u);
  EXPECT_EQ(g.advance, static_cast<float>(dejavu.face()->glyph->advance.x) / 64.0f);
}

TEST(Font, RefusesMissingFiles) {
  EXPECT_THROW(Font("none", {}), std::invalid_argument);
  EXPECT_THROW(Font("none", {engine::FontFiles{}}), std::invalid_argument);
  // Caught by hand because the message is checked too: it has to name the file that could not be
  // opened. Bad arguments, as above, give a different exception type.
  try {
    text_test::FontOf({"/nonexistent/font.ttf"});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
  }
}

// The pixels under a character's texture coordinates are FreeType's rendering of that glyph.
void ExpectGlyphInAtlas(Font& font, RawFace& raw, char32_t c, int px) {
  // The caller must have requested c at size px. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  CharacterInfo info;
  ASSERT_TRUE(font.GetCharacterInfo(c, info, px)) << static_cast<int>(c);
  FT_GlyphSlot g = raw.Load(c, px, FT_LOAD_RENDER);
  const FT_Bitmap& bm = g->bitmap;
  // With an empty bitmap the loops below would compare nothing and still pass.
  ASSERT_GT(bm.width, 0u);
  EXPECT_EQ(info.minX, g->bitmap_left);
  EXPECT_EQ(info.maxY, g->bitmap_top);
  EXPECT_EQ(info.maxX - info.minX, static_cast<int>(bm.width));
  EXPECT_EQ(info.maxY - info.minY, static_cast<int>(bm.rows));
  const auto& tex = font.texture();
  // Texture coordinates times the texture size give texels, and rounding removes the float error:
  // 10 / 256 = 0.0390625 comes back as 10.
  const int x0 = static_cast<int>(std::lround(info.uvBottomLeft.x * static_cast<float>(tex.width())));
  const int y0 = static_cast<int>(std::lround(info.uvBottomLeft.y * static_cast<float>(tex.height())));
  EXPECT_EQ(static_cast<int>(std::lround(info.uvTopRight.x * static_cast<float>(tex.width()))) - x0,
            static_cast<int>(bm.width));
  // Reads the data last applied, not the copy still being edited, so glyphs drawn but never
  // applied would fail here.
  const auto applied = tex.appliedData();
  ASSERT_EQ(applied.size(), tex.GetRawTextureData().size());
  for (unsigned row = 0; row < bm.rows; ++row) {
    // For a glyph of 5 rows at y0 = 10, bitmap row 0 is read at y = 14 and row 4 at y = 10.
    const int y = y0 + static_cast<int>(bm.rows - 1 - row);  // texture rows run bottom-up
    for (unsigned col = 0; col < bm.width; ++col)
      ASSERT_EQ(applied[static_cast<size_t>(y) * static_cast<size_t>(tex.width()) + static_cast<size_t>(x0) + col],
                bm.buffer[row * static_cast<unsigned>(bm.pitch) + col])
          << "char " << static_cast<int>(c) << " at " << col << "," << row;
  }
}

TEST(Font, RequestedGlyphsAreRenderedIntoTheAppliedAtlas) {
  auto owned = text_test::FontOf({text_test::kDejaVu, text_test::kChinese});
  Font& font = *owned;
  RawFace dejavu(text_test::kDejaVu), chinese(text_test::kChinese);
  CharacterInfo info;
  EXPECT_FALSE(font.GetCharacterInfo(U'中', info, 30));
  const uint32_t updates = font.texture().updateCount();
  font.RequestCharactersInTexture("中文Ag 测", 30);
  // All six characters go to the texture in one update, not one update each.
  EXPECT_EQ(font.texture().updateCount(), updates + 1);
  for (char32_t c : std::u32string(U"中文测")) ExpectGlyphInAtlas(font, chinese, c, 30);
  for (char32_t c : std::u32string(U"Ag")) ExpectGlyphInAtlas(font, dejavu, c, 30);
  // A space has no pixels but is known, with its advance.
  ASSERT_TRUE(font.GetCharacterInfo(U' ', info, 30));
  EXPECT_EQ(info.advance, dejavu.Advance(U' ', 30));
  EXPECT_EQ(info.maxX, info.minX);
  // Asking again renders nothing and hands nothing new to the renderer.
  font.RequestCharactersInTexture("中文", 30);
  EXPECT_EQ(font.texture().updateCount(), updates + 1);
}

// Enough large glyphs to outgrow the first texture: earlier glyphs keep their pixels, and the
// rebuild is reported once per request.
TEST(Font, GrowingAtlasKeepsGlyphsAndReportsTheRebuild) {
  auto owned = text_test::FontOf({text_test::kDejaVu, text_test::kChinese});
  Font& font = *owned;
  RawFace chinese(text_test::kChinese);
  int rebuilds = 0;
  font.textureRebuilt = [&](Font& f) {
    EXPECT_EQ(&f, &font);
    ++rebuilds;
  };
  // Places one glyph while the atlas still has its first size, to be checked again after the
  // growth.
  font.RequestCharactersInTexture("中", 48);
  EXPECT_EQ(rebuilds, 0);
  std::string many;
  for (char32_t c = 0x4E00; c < 0x4E00 + 120; ++c) engine::AppendUtf8(many, c);
  const uint32_t version = font.textureVersion();
  font.RequestCharactersInTexture(many, 48);
  EXPECT_GT(font.textureVersion(), version);
  // The atlas may grow more than once within the request, yet the callback comes once.
  EXPECT_EQ(rebuilds, 1);
  EXPECT_GT(font.texture().width(), engine::FontAtlas::kInitialSize);
  // 中 was drawn before the growth, the other three during the large request, where they are
  // U+4E01, U+4E03 and U+4E19.
  for (char32_t c : std::u32string(U"中丁七丙")) ExpectGlyphInAtlas(font, chinese, c, 48);
}

}  // namespace
