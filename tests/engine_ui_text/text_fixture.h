// What the text tests share: the default font, made once, and the same faces opened straight with
// FreeType, so that expected advances, kerning and line metrics come from FreeType itself.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/text_generator.h"

namespace text_test {

inline const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::string kChinese = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A font of one family per file, each with only its normal face.
inline std::unique_ptr<engine::Font> FontOf(const std::vector<std::string>& paths) {
  std::vector<engine::FontFiles> families;
  for (const auto& p : paths) {
    engine::FontFiles f;
    f.normal = p;
    families.push_back(f);
  }
  return std::make_unique<engine::Font>("test", families);
}

inline std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t n = engine::DecodeUtf8(s, i, cp);
    out += n ? cp : char32_t{0xFFFD};
    i += n ? n : 1;
  }
  return out;
}

// One face opened with FreeType alone, measured the way a text layout does it by hand.
class RawFace {
 public:
  explicit RawFace(const std::string& path) {
    if (FT_Init_FreeType(&lib_) != 0 || FT_New_Face(lib_, path.c_str(), 0, &face_) != 0)
      throw std::runtime_error("cannot open " + path);
  }
  ~RawFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  RawFace(const RawFace&) = delete;
  RawFace& operator=(const RawFace&) = delete;

  FT_Face face() { return face_; }
  void Size(int px) { FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px)); }
  FT_GlyphSlot Load(char32_t c, int px, FT_Int32 extra = 0) {
    Size(px);
    if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | extra) != 0) throw std::runtime_error("load");
    return face_->glyph;
  }
  float Advance(char32_t c, int px) { return static_cast<float>(Load(c, px)->advance.x) / 64.0f; }
  float Kerning(char32_t a, char32_t b, int px) {
    Size(px);
    FT_Vector k{};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, a), FT_Get_Char_Index(face_, b), FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.0f;
  }
  // Advances plus kerning along a run of text in this face.
  float Width(std::string_view utf8, int px) {
    float w = 0;
    char32_t prev = 0;
    for (char32_t c : Decode(utf8)) {
      if (prev) w += Kerning(prev, c, px);
      w += Advance(c, px);
      prev = c;
    }
    return w;
  }
  float LineHeight(int px) {
    Size(px);
    return static_cast<float>(face_->size->metrics.height) / 64.0f;
  }
  float Ascent(int px) {
    Size(px);
    return static_cast<float>(face_->size->metrics.ascender) / 64.0f;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

inline std::shared_ptr<engine::Font> DefaultFont() {
  static std::shared_ptr<engine::Font> font = engine::Font::CreateDefault();
  return font;
}

inline engine::TextGenerationSettings Settings(float width, float height, int fontSize = 20) {
  engine::TextGenerationSettings s;
  s.font = DefaultFont();
  s.fontSize = fontSize;
  s.generationExtents = {width, height};
  return s;
}

// The first UTF-16 index of each shown line.
inline std::vector<int> LineStarts(const engine::TextGenerator& g) {
  std::vector<int> out;
  for (const auto& l : g.lines()) out.push_back(l.startCharIdx);
  return out;
}

}  // namespace text_test
