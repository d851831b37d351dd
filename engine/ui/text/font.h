// A dynamic font on FreeType: the faces of one family (normal, bold, italic, bold italic) and the
// families that stand in for characters it lacks (a Chinese font behind a Latin one), the glyph
// metrics at any pixel size, and the atlas texture every glyph of the font is rendered into, the
// stand-in families' glyphs included, so that one texture draws any text in the font.
//
//   auto font = engine::Font::CreateDefault();          // DejaVu Sans, WenQuanYi for Chinese
//   float a = font->GetGlyph(U'中', 24, FontStyle::Normal).advance;
//   font->RequestCharactersInTexture("中文", 24);
//   CharacterInfo info;
//   if (font->GetCharacterInfo(U'中', info, 24)) { /* info.uvBottomLeft ... */ }
//
// A style the family has no file for is made from the normal face: emboldened for bold, slanted for
// italic. Main thread only (FreeType faces are not shared between threads).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text/font_atlas.h"

namespace engine {

// The values match the game logic's numbering of font styles.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// The face files of one family; an empty path means the style is made from the normal face.
// faceIndex picks the face inside a collection file (.ttc).
struct FontFiles {
  std::string normal, bold, italic, boldItalic;
  int faceIndex = 0;
};

// Where a character is drawn relative to the pen on the baseline (y up), in whole pixels, and where
// its pixels lie in the atlas. A character without pixels (a space) has an empty box and no texture
// coordinates.
struct CharacterInfo {
  char32_t index = 0;
  int size = 0;
  FontStyle style = FontStyle::Normal;
  float advance = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  Vector2 uvBottomLeft, uvTopRight;
};

// Line metrics at one pixel size: the baseline's distance below the line's top, the descent below
// the baseline (positive) and the distance from one baseline to the next.
struct LineMetrics {
  float ascent = 0, descent = 0, lineHeight = 0;
};

// One character at one size and style, as a request for the atlas.
struct CharacterRequest {
  char32_t character;
  int size;
  FontStyle style;
};

class Font {
 public:
  // Largest pixel size a glyph is made at; larger requests use this size.
  static constexpr int kMaxPixelSize = 1024;

  // The font of the given family files, then each stand-in family in order. Throws
  // std::runtime_error naming the file when a face file cannot be read, std::invalid_argument when
  // there is no family or a family has no normal face.
  Font(std::string name, std::vector<FontFiles> families);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The UI's default font: DejaVu Sans (Debian's fonts-dejavu-core) with WenQuanYi Micro Hei or
  // Zen Hei behind it for Chinese. Throws std::runtime_error when DejaVu Sans is not installed; a
  // missing Chinese font only leaves Chinese characters as the missing-glyph box.
  static std::shared_ptr<Font> CreateDefault();

  const std::string& name() const { return name_; }
  // Whether some family of the font has a glyph for the character.
  bool HasCharacter(char32_t c) const;

  LineMetrics GetLineMetrics(int size) const;

  // Advance and the family that draws the character, measured without rendering. A character no
  // family has is drawn with the first family's missing-glyph box.
  struct Glyph {
    float advance = 0;
    uint32_t glyphIndex = 0;
    uint8_t family = 0;
  };
  const Glyph& GetGlyph(char32_t c, int size, FontStyle style);
  // The kerning between two characters that follow each other, in pixels (0 across families).
  float GetKerning(char32_t left, char32_t right, int size, FontStyle style);

  // Renders into the atlas every requested character that is not there yet, then hands the texture
  // to the renderer once. When the atlas is full at its largest size it is cleared and only the
  // requested characters are rendered again. Whenever the atlas changed size or was cleared, the
  // texture coordinates of earlier characters are stale: textureRebuilt is called once at the end.
  void RequestCharactersInTexture(std::span<const CharacterRequest> requests);
  void RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style = FontStyle::Normal);

  // The character as it is in the atlas; false when it has not been requested (or was dropped by a
  // rebuild since).
  bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size, FontStyle style = FontStyle::Normal) const;

  const Texture2D& texture() const { return atlas_.texture(); }
  const FontAtlas& atlas() const { return atlas_; }
  // Advances whenever the atlas is rebuilt; text built before holds stale texture coordinates.
  uint32_t textureVersion() const { return atlas_.rebuildCount(); }
  // Called after a rebuild of the atlas, with this font; empty means none.
  std::function<void(Font&)> textureRebuilt;

 private:
  struct Face;
  struct Entry {
    Glyph glyph;
    bool inAtlas = false;
    bool hasPixels = false;
    int left = 0, top = 0;  // bitmap's offset from the pen (top is above the baseline)
    AtlasRect rect;
  };
  static uint64_t Key(char32_t c, int size, FontStyle style) {
    return static_cast<uint64_t>(c) | static_cast<uint64_t>(size) << 21 | static_cast<uint64_t>(style) << 40;
  }
  // One family's face for one style; a made-up style names the normal face and how to change it.
  struct Slot {
    Face* face = nullptr;
    bool embolden = false, oblique = false;
  };
  const Slot& SlotFor(int family, FontStyle style) const { return families_[family][static_cast<int>(style) & 3]; }
  void SetSize(Face& face, int size) const;
  // Loads the glyph into its face's slot at the size, styled; false when FreeType refuses it.
  bool LoadGlyph(const Slot& slot, uint32_t glyphIndex, int size) const;
  Entry& EntryFor(char32_t c, int size, FontStyle style);
  // Puts the glyph's pixels into the atlas; false when the atlas is full.
  bool Render(Entry& e, int size, FontStyle style);

  std::string name_;
  struct Library;
  std::unique_ptr<Library> library_;
  std::vector<std::unique_ptr<Face>> faces_;          // each file opened once
  std::vector<std::array<Slot, 4>> families_;         // [family][style]
  std::unordered_map<uint64_t, Entry> entries_;
  FontAtlas atlas_;
};

// Pixel size for a font size and the UI's scale, within 0..Font::kMaxPixelSize.
int PixelSize(int fontSize, float scaleFactor);

}  // namespace engine
