// Lays out a UI text: lines broken at spaces and between Chinese characters to fit a width, cut to a
// height or let overflow, aligned in a rectangle, with optional markup (<b>, <i>, <size=N>,
// <color=#rrggbb[aa] or a name>) and best fit between a minimum and a maximum font size. The result is
// four vertices per shown character (a quad into the font's atlas; an empty one for a space or a
// line break), the count of shown characters, the lines and every character's place.
//
// Counts are in UTF-16 code units, as the game logic counts text length: a character outside the
// Basic Multilingual Plane counts two and gets a second, empty quad. Markup counts toward the text's
// length but is never shown, so a text with markup always shows fewer characters than its length.
//
//   TextGenerationSettings s;
//   s.font = font;  s.fontSize = 24;  s.generationExtents = {200, 60};
//   TextGenerator gen;
//   gen.Populate("你好, world", s);
//   for (const TextVertex& v : gen.verts()) ...;        // gen.characterCountVisible(), gen.lineCount()
//   float w = gen.GetPreferredWidth("你好", s);
//
// Positions are in pixels of the scaled size (font size and extents times scaleFactor), y up,
// relative to the rectangle's pivot; the caller divides by its scale. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text_anchor.h"

namespace engine {

// The values match the game logic's numbering of wrap modes.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
  std::shared_ptr<Font> font;
  Color color = Color::White();
  int fontSize = 14;
  float lineSpacing = 1;
  bool richText = true;
  float scaleFactor = 1;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  Vector2 generationExtents;
  Vector2 pivot;

  bool operator==(const TextGenerationSettings&) const = default;
};

// One vertex of a character's quad: position, colour and texture coordinate, as the UI's vertices
// carry them. Quads run top-left, top-right, bottom-right, bottom-left.
struct TextVertex {
  Vector3 position;
  Color32 color;
  Vector2 uv0;
};

// A line: its first character (a UTF-16 index into the text), its height and its top edge.
struct UILineInfo {
  int startCharIdx = 0;
  int height = 0;
  float topY = 0;
  float leading = 0;
};

// A character's pen position on its line's top edge and its advance.
struct UICharInfo {
  Vector2 cursorPos;
  float charWidth = 0;
};

class TextGenerator {
 public:
  TextGenerator() = default;

  // Lays out the text. Returns false, with nothing generated, when the settings have no font. The
  // same text with the same settings and an unchanged atlas keeps the last result.
  bool Populate(std::string_view str, const TextGenerationSettings& settings);
  // Populate, logging a missing font as an error that names the context (the label's object).
  bool PopulateWithErrors(std::string_view str, const TextGenerationSettings& settings, std::string_view context);
  // The widest line with no wrapping, and the height of every line wrapped at the extents' width;
  // both in pixels of the scaled size. They leave the last result for another text in place only
  // if it matches; otherwise they replace it.
  float GetPreferredWidth(std::string_view str, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::string_view str, const TextGenerationSettings& settings);
  // Forgets the last result, so that the next Populate lays out again.
  void Invalidate();

  const std::vector<TextVertex>& verts() const { return verts_; }
  const std::vector<UICharInfo>& characters() const { return characters_; }
  const std::vector<UILineInfo>& lines() const { return lines_; }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  int characterCount() const { return static_cast<int>(characters_.size()); }
  int characterCountVisible() const { return characterCountVisible_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // The font size the last best fit chose (the font size itself without best fit).
  int fontSizeUsedForBestFit() const { return fontSizeUsedForBestFit_; }
  // The rectangle the shown characters' advances and lines take.
  Rect rectExtents() const { return rectExtents_; }

  // The length of a UTF-8 text in UTF-16 code units, a broken byte counting one.
  static int Utf16Length(std::string_view str);

 private:
  void Generate(std::string_view str, const TextGenerationSettings& settings);

  bool valid_ = false;
  std::string lastText_;
  TextGenerationSettings lastSettings_;
  uint32_t lastTextureVersion_ = 0;

  std::vector<TextVertex> verts_;
  std::vector<UICharInfo> characters_;
  std::vector<UILineInfo> lines_;
  int characterCountVisible_ = 0;
  int fontSizeUsedForBestFit_ = 0;
  Rect rectExtents_;
};

}  // namespace engine
