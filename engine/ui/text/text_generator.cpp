#include "engine/ui/text/text_generator.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <optional>

#include "engine/core/console.h"
#include "engine/core/utf8.h"

namespace engine {

namespace {

// A character of the text, or one markup tag (which takes all the code units of the tag).
struct Item {
  char32_t cp = 0;
  int unit = 0;   // first UTF-16 code unit in the text
  int units = 1;  // code units it takes
  bool markup = false;
  int sizeTag = 0;  // font size set by markup, 0 for the base size
  FontStyle style = FontStyle::Normal;
  Color32 color;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not begin a line, and punctuation that must not end one.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kSet = U"，。、；：？！）」』】》〉〕”’…·～,.;:?!)]}%";
  return kSet.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kSet = U"（「『【《〈〔“‘([{";
  return kSet.find(c) != std::u32string_view::npos;
}

// Whether a line may break between two neighbouring characters: after a space, or beside a Chinese
// (wide) character unless the punctuation rules forbid it.
bool CanBreakBetween(char32_t before, char32_t after) {
  if (IsSpace(after)) return false;
  if (IsSpace(before)) return true;
  if (!IsWide(before) && !IsWide(after)) return false;
  return !NoLineStart(after) && !NoLineEnd(before);
}

std::optional<Color32> ParseColor(std::string_view v) {
  struct Named {
    std::string_view name;
    Color32 color;
  };
  static constexpr Named kNames[] = {
      {"black", {0, 0, 0, 255}},      {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},
      {"green", {0, 128, 0, 255}},    {"lime", {0, 255, 0, 255}},      {"blue", {0, 0, 255, 255}},
      {"yellow", {255, 255, 0, 255}}, {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
      {"grey", {128, 128, 128, 255}}, {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},
  };
  for (const Named& n : kNames)
    if (v == n.name) return n.color;
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v[0] != '#') return std::nullopt;
  uint8_t c[4] = {0, 0, 0, 255};
  for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
    const char* first = v.data() + 1 + k * 2;
    if (std::from_chars(first, first + 2, c[k], 16).ptr != first + 2) return std::nullopt;
  }
  return Color32{c[0], c[1], c[2], c[3]};
}

// The markup state: one stack per kind of tag, so that each closing tag ends the latest of its kind.
struct Markup {
  int bold = 0, italic = 0;
  std::vector<int> sizes;
  std::vector<Color32> colors;

  // Applies the tag between '<' and '>'; false when it is no markup (then it shows as text).
  bool Apply(std::string_view tag) {
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    const size_t eq = tag.find('=');
    const std::string_view name = tag.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
    if (closing && eq != std::string_view::npos) return false;
    if (name == "b" || name == "i") {
      int& depth = name == "b" ? bold : italic;
      if (eq != std::string_view::npos || (closing && depth == 0)) return false;
      depth += closing ? -1 : 1;
      return true;
    }
    if (name == "size") {
      if (closing) return Pop(sizes);
      int size = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
      if (ec != std::errc() || end != value.data() + value.size() || size <= 0) return false;
      sizes.push_back(size);
      return true;
    }
    if (name == "color") {
      if (closing) return Pop(colors);
      auto c = ParseColor(value);
      if (!c) return false;
      colors.push_back(*c);
      return true;
    }
    return false;
  }

  template <class T>
  static bool Pop(std::vector<T>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }
};

int Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Splits the text into characters and markup tags.
std::vector<Item> Parse(std::string_view str, const TextGenerationSettings& s) {
  std::vector<Item> items;
  items.reserve(str.size());
  Markup markup;
  const Color32 base = Color32::From(s.color);
  int unit = 0;
  for (size_t i = 0; i < str.size();) {
    if (s.richText && str[i] == '<') {
      const size_t close = str.find('>', i + 1);
      if (close != std::string_view::npos && markup.Apply(str.substr(i + 1, close - i - 1))) {
        Item tag;
        tag.markup = true;
        tag.unit = unit;
        tag.units = TextGenerator::Utf16Length(str.substr(i, close + 1 - i));
        items.push_back(tag);
        unit += tag.units;
        i = close + 1;
        continue;
      }
    }
    Item it;
    size_t n = DecodeUtf8(str, i, it.cp);
    if (n == 0) it.cp = 0xFFFD, n = 1;  // a broken byte shows as the replacement character
    it.unit = unit;
    it.units = n == 1 && static_cast<unsigned char>(str[i]) >= 0x80 ? 1 : Utf16Units(it.cp);
    it.sizeTag = markup.sizes.empty() ? 0 : markup.sizes.back();
    int style = static_cast<int>(s.fontStyle);
    if (markup.bold > 0) style |= static_cast<int>(FontStyle::Bold);
    if (markup.italic > 0) style |= static_cast<int>(FontStyle::Italic);
    it.style = static_cast<FontStyle>(style);
    it.color = markup.colors.empty() ? base : markup.colors.back();
    items.push_back(it);
    unit += it.units;
    i += n;
  }
  return items;
}

struct Line {
  int begin = 0, end = 0;  // items
  float width = 0;
  int pixelSize = 0;
  LineMetrics metrics;
  float bottom = 0;  // distance of the line's bottom below the block's top
};

// The lines of a text at one base size, every item's pen position on its line, and what is shown.
struct Arrangement {
  std::vector<Line> lines;
  std::vector<float> penX, endX;
  int visibleLines = 0;
  int visibleUnits = 0;
  float height = 0;  // of the shown lines
};

class Arranger {
 public:
  Arranger(Font& font, const TextGenerationSettings& s, const std::vector<Item>& items)
      : font_(font), s_(s), items_(items) {}

  Arrangement Arrange(int baseSize) {
    base_ = baseSize;
    Arrangement a;
    a.penX.assign(items_.size(), 0);
    a.endX.assign(items_.size(), 0);
    BreakLines(a);
    Stack(a);
    return a;
  }

  int PixelSizeOf(const Item& it) const { return it.sizeTag > 0 ? PixelSize(it.sizeTag, s_.scaleFactor) : base_; }

 private:
  void BreakLines(Arrangement& a) {
    const bool wrap = s_.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float width = s_.generationExtents.x * s_.scaleFactor;
    const int n = static_cast<int>(items_.size());
    int lineStart = 0, brk = -1, prev = -1;
    float x = 0;
    for (int i = 0; i < n;) {
      const Item& it = items_[i];
      if (it.markup) {
        a.penX[i] = a.endX[i] = x;
        ++i;
        continue;
      }
      if (it.cp == U'\n') {
        a.penX[i] = a.endX[i] = x;
        EndLine(a, lineStart, i + 1, false);
        lineStart = ++i, brk = prev = -1, x = 0;
        continue;
      }
      const int px = PixelSizeOf(it);
      if (px <= 0) {  // a zero size shows nothing and takes no room
        a.penX[i] = a.endX[i] = x;
        ++i;
        continue;
      }
      const float advance = font_.GetGlyph(it.cp, px, it.style).advance;
      float kern = 0;
      if (prev >= 0) {
        const Item& p = items_[prev];
        if (PixelSizeOf(p) == px && p.style == it.style) kern = font_.GetKerning(p.cp, it.cp, px, it.style);
        if (CanBreakBetween(p.cp, it.cp)) brk = i;
      }
      // A space never starts a new line: it hangs past the edge of the one it ends.
      if (wrap && prev >= 0 && !IsSpace(it.cp) && x + kern + advance > width + 0.001f) {
        const int next = brk > lineStart ? brk : i;  // a word longer than the line breaks inside
        EndLine(a, lineStart, next, true);
        lineStart = i = next, brk = prev = -1, x = 0;
        continue;
      }
      a.penX[i] = x + kern;
      x += kern + advance;
      a.endX[i] = x;
      prev = i++;
    }
    EndLine(a, lineStart, n, false);
  }

  // A wrapped line is as wide as its last non-space character reaches; a line that ends at a line
  // break or at the end of the text keeps its spaces.
  void EndLine(Arrangement& a, int begin, int end, bool wrapped) {
    Line line;
    line.begin = begin;
    line.end = end;
    for (int j = end - 1; j >= begin; --j) {
      const Item& it = items_[j];
      if (it.markup || it.cp == U'\n' || (wrapped && IsSpace(it.cp))) continue;
      line.width = a.endX[j];
      break;
    }
    for (int j = begin; j < end; ++j)
      if (!items_[j].markup) line.pixelSize = std::max(line.pixelSize, PixelSizeOf(items_[j]));
    if (line.pixelSize == 0) line.pixelSize = begin < static_cast<int>(items_.size()) ? PixelSizeOf(items_[begin]) : base_;
    line.metrics = font_.GetLineMetrics(line.pixelSize);
    a.lines.push_back(line);
  }

  // Puts the lines below each other; with truncation, the lines from the first that does not fit
  // the height whole are not shown.
  void Stack(Arrangement& a) {
    const bool truncate = s_.verticalOverflow == VerticalWrapMode::Truncate;
    const float height = s_.generationExtents.y * s_.scaleFactor;
    float bottom = 0;
    for (size_t k = 0; k < a.lines.size(); ++k) {
      Line& line = a.lines[k];
      bottom += k == 0 ? line.metrics.lineHeight : line.metrics.lineHeight * s_.lineSpacing;
      line.bottom = bottom;
      if (truncate && bottom > height + 0.001f) break;
      ++a.visibleLines;
      a.height = bottom;
      for (int j = line.begin; j < line.end; ++j)
        if (!items_[j].markup) a.visibleUnits += items_[j].units;
    }
  }

  Font& font_;
  const TextGenerationSettings& s_;
  const std::vector<Item>& items_;
  int base_ = 0;
};

int ShownUnits(const std::vector<Item>& items) {
  int units = 0;
  for (const Item& it : items)
    if (!it.markup) units += it.units;
  return units;
}

}  // namespace

int TextGenerator::Utf16Length(std::string_view str) {
  int units = 0;
  for (size_t i = 0; i < str.size();) {
    char32_t cp;
    const size_t n = DecodeUtf8(str, i, cp);
    units += n == 0 ? 1 : Utf16Units(cp);
    i += n == 0 ? 1 : n;
  }
  return units;
}

bool TextGenerator::Populate(std::string_view str, const TextGenerationSettings& settings) {
  if (!settings.font) {
    Invalidate();
    return false;
  }
  if (valid_ && str == lastText_ && settings == lastSettings_ && settings.font->textureVersion() == lastTextureVersion_)
    return true;
  Generate(str, settings);
  lastText_ = str;
  lastSettings_ = settings;
  lastTextureVersion_ = settings.font->textureVersion();
  valid_ = true;
  return true;
}

bool TextGenerator::PopulateWithErrors(std::string_view str, const TextGenerationSettings& settings,
                                       std::string_view context) {
  if (Populate(str, settings)) return true;
  Debug::LogError("Text generation failed for " + std::string(context) + ": no font");
  return false;
}

float TextGenerator::GetPreferredWidth(std::string_view str, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  return Populate(str, s) ? rectExtents_.width : 0;
}

float TextGenerator::GetPreferredHeight(std::string_view str, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  return Populate(str, s) ? rectExtents_.height : 0;
}

void TextGenerator::Invalidate() {
  valid_ = false;
  verts_.clear();
  characters_.clear();
  lines_.clear();
  characterCountVisible_ = 0;
  rectExtents_ = {};
}

namespace {
// The largest font size below `size` whose pixel size is under `px`, the pixel size of `size` at
// the scale (positive). round(f * scale) < px just when f * scale < px - 0.5: the search starts
// there and settles the float rounding by steps.
int64_t LargestSizeBelowPixels(int64_t size, int px, float scale) {
  const double start = std::min(static_cast<double>(size - 1), std::floor((px - 0.5) / static_cast<double>(scale)));
  int64_t below = static_cast<int64_t>(start);
  while (below + 1 < size && PixelSize(static_cast<int>(below + 1), scale) < px) ++below;
  while (below >= 0 && PixelSize(static_cast<int>(below), scale) >= px) --below;
  return below;
}
}  // namespace

void TextGenerator::Generate(std::string_view str, const TextGenerationSettings& s) {
  Invalidate();
  Font& font = *s.font;
  const std::vector<Item> items = Parse(str, s);
  Arranger arranger(font, s, items);

  // Best fit: the largest size at which every character is shown, trying each size downwards (a
  // larger size can fit where a smaller one does not, as lines break differently), else the
  // minimum. Only metrics are needed to try a size; glyphs are rendered for the chosen one alone.
  int fontSize = s.fontSize;
  std::optional<Arrangement> fitted;
  if (s.resizeTextForBestFit) {
    const int shown = ShownUnits(items);
    fontSize = s.resizeTextMinSize;
    for (int64_t size = s.resizeTextMaxSize; size >= s.resizeTextMinSize;) {
      const int px = PixelSize(static_cast<int>(size), s.scaleFactor);
      Arrangement a = arranger.Arrange(px);
      if (a.visibleUnits == shown) {
        fontSize = static_cast<int>(size);
        fitted = std::move(a);
        break;
      }
      // The sizes below that come out at the same pixel size arrange alike: the next try is the
      // largest size at fewer pixels (none below zero pixels, nor at a scale that is not positive,
      // where every size comes out at zero).
      if (px == 0 || !(s.scaleFactor > 0)) break;
      size = LargestSizeBelowPixels(size, px, s.scaleFactor);
    }
  }
  fontSizeUsedForBestFit_ = fontSize;
  const Arrangement a = fitted ? std::move(*fitted) : arranger.Arrange(PixelSize(fontSize, s.scaleFactor));

  const int shownEnd = a.visibleLines > 0 ? a.lines[a.visibleLines - 1].end : 0;
  std::vector<CharacterRequest> requests;
  for (int j = 0; j < shownEnd; ++j)
    if (!items[j].markup && arranger.PixelSizeOf(items[j]) > 0)
      requests.push_back({items[j].cp, arranger.PixelSizeOf(items[j]), items[j].style});
  font.RequestCharactersInTexture(requests);

  // The rectangle around the pivot, and the block of shown lines placed in it by the anchor.
  const float w = s.generationExtents.x * s.scaleFactor, h = s.generationExtents.y * s.scaleFactor;
  const float left = -s.pivot.x * w, top = (1 - s.pivot.y) * h;
  const int anchor = std::clamp(static_cast<int>(s.textAnchor), 0, 8);
  const float hAlign = static_cast<float>(anchor % 3) / 2, vAlign = static_cast<float>(anchor / 3) / 2;
  const float blockTop = top - (h - a.height) * vAlign;

  characters_.reserve(static_cast<size_t>(Utf16Length(str)));
  verts_.reserve(static_cast<size_t>(a.visibleUnits) * 4);
  float minX = 0, maxX = 0;
  for (size_t k = 0; k < a.lines.size(); ++k) {
    const Line& line = a.lines[k];
    const bool shown = static_cast<int>(k) < a.visibleLines;
    const float x0 = left + (w - line.width) * hAlign;
    const float lineTop = blockTop - (line.bottom - line.metrics.lineHeight);
    const float baseline = lineTop - line.metrics.ascent;
    if (shown) {
      minX = k == 0 ? x0 : std::min(minX, x0);
      maxX = k == 0 ? x0 + line.width : std::max(maxX, x0 + line.width);
      UILineInfo info;
      info.startCharIdx = line.begin < static_cast<int>(items.size()) ? items[line.begin].unit : Utf16Length(str);
      info.height = static_cast<int>(std::lround(line.metrics.lineHeight));
      info.topY = lineTop;
      info.leading = k == 0 ? 0 : line.metrics.lineHeight * (s.lineSpacing - 1);
      lines_.push_back(info);
    }
    for (int j = line.begin; j < line.end; ++j) {
      const Item& it = items[j];
      const float pen = x0 + a.penX[j];
      const float advance = a.endX[j] - a.penX[j];
      for (int u = 0; u < it.units; ++u) characters_.push_back({{pen, lineTop}, u == 0 ? advance : 0});
      if (!shown || it.markup) continue;
      CharacterInfo ci;
      const int px = arranger.PixelSizeOf(it);
      const bool drawn = px > 0 && font.GetCharacterInfo(it.cp, ci, px, it.style) && ci.maxX > ci.minX;
      for (int u = 0; u < it.units; ++u) {
        if (drawn && u == 0) {
          const float xl = pen + static_cast<float>(ci.minX), xr = pen + static_cast<float>(ci.maxX);
          const float yt = baseline + static_cast<float>(ci.maxY), yb = baseline + static_cast<float>(ci.minY);
          verts_.push_back({{xl, yt, 0}, it.color, {ci.uvBottomLeft.x, ci.uvTopRight.y}});
          verts_.push_back({{xr, yt, 0}, it.color, ci.uvTopRight});
          verts_.push_back({{xr, yb, 0}, it.color, {ci.uvTopRight.x, ci.uvBottomLeft.y}});
          verts_.push_back({{xl, yb, 0}, it.color, ci.uvBottomLeft});
        } else {
          // Nothing to draw: an empty quad at the pen keeps four vertices per character.
          for (int v = 0; v < 4; ++v) verts_.push_back({{pen, baseline, 0}, it.color, {}});
        }
      }
    }
  }
  characterCountVisible_ = a.visibleUnits;
  if (a.visibleLines > 0) rectExtents_ = {minX, blockTop - a.height, maxX - minX, a.height};
  else rectExtents_ = {left + w * hAlign, blockTop, 0, 0};
}

}  // namespace engine
