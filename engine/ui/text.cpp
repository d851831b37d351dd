/*
 * Builds the mesh and the preferred size of a text label, and refreshes labels when a font's atlas
 * is rebuilt. A changed property marks the label dirty; OnPopulateMesh lays the text out with one
 * generator and emits quads, while layouts measure through a second one. Labels share a registry
 * of named fonts and a list of enabled labels. Watch hooks a font's rebuild callback, which leads
 * through FontTextureChanged to the labels that must build again.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<Font>>& Fonts() {
  static std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
  return fonts;
}
// Enabled labels, for the atlas rebuild hook.
std::vector<Text*>& Enabled() {
  static std::vector<Text*> texts;
  return texts;
}
// Fonts that have the hook; weak, so that a new font at a freed one's address gets it too.
std::unordered_map<const Font*, std::weak_ptr<Font>>& Watched() {
  static std::unordered_map<const Font*, std::weak_ptr<Font>> watched;
  return watched;
}
}  // namespace

Text::Text() : font_(GetFont(kDefaultFontName)) { Watch(font_); }
Text::Text(const Text& o) = default;
// Enabled() holds plain pointers, so an enabled label must go through OnDisable before it is
// destroyed.
Text::~Text() = default;

// Labels that already hold a replaced font keep it; only later GetFont calls see the new one.
// Registering "Arial" before the first GetFont for it keeps the default font from being loaded.
void Text::RegisterFont(const std::string& name, std::shared_ptr<Font> font) {
  Watch(font);
  Fonts()[name] = std::move(font);
}

std::shared_ptr<Font> Text::GetFont(const std::string& name) {
  auto& fonts = Fonts();
  if (auto it = fonts.find(name); it != fonts.end()) return it->second;
  // A failed load is not stored, so the next request tries, and logs, again.
  if (name == kDefaultFontName) {
    std::shared_ptr<Font> font;
    try {
      font = Font::CreateDefault();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("The default font cannot be loaded: ") + e.what());
      return nullptr;
    }
    Watch(font);
    fonts[name] = font;
    return font;
  }
  Debug::LogError("No font named \"" + name + "\"");
  return nullptr;
}

void Text::Watch(const std::shared_ptr<Font>& font) {
  if (!font) return;
  auto [it, added] = Watched().try_emplace(font.get(), font);
  if (!added) {
    if (it->second.lock() == font) return;
    it->second = font;
  }
  // Keeps a hook the font had before.
  auto previous = std::move(font->textureRebuilt);
  // The hook is put in only once per font, so code that assigns textureRebuilt afterwards must
  // call the old callback itself, or the labels stop hearing of rebuilds.
  font->textureRebuilt = [previous](Font& f) {
    if (previous) previous(f);
    Text::FontTextureChanged(f);
  };
}

void Text::FontTextureChanged(const Font& font) {
  // Walks a copy, so that a change to the list on the way does not upset the loop.
  for (Text* t : std::vector<Text*>(Enabled()))
    if (t->font_.get() == &font && !t->disableFontTextureRebuiltCallback_) {
      // Text and settings are the same and only the texture coordinates are stale, so the layout
      // is not marked.
      t->generator_.Invalidate();
      t->SetVerticesDirty();
    }
}

void Text::OnEnable() {
  Graphic::OnEnable();
  Enabled().push_back(this);
}

void Text::OnDisable() {
  auto& e = Enabled();
  e.erase(std::remove(e.begin(), e.end(), this), e.end());
  Graphic::OnDisable();
}

// Common path of the setters whose property can change both the look and the size of the text; an
// equal value marks nothing.
template <class T>
void Text::Set(T& field, const T& value) {
  if (field == value) return;
  field = value;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::set_text(const std::string& text) { Set(text_, text); }
void Text::set_font(std::shared_ptr<Font> font) {
  Watch(font);
  if (font_ == font) return;
  font_ = std::move(font);
  SetAllDirty();
}
void Text::set_fontSize(int size) { Set(fontSize_, size); }
void Text::set_fontStyle(FontStyle style) { Set(fontStyle_, style); }
void Text::set_alignment(TextAnchor a) { Set(alignment_, a); }
void Text::set_lineSpacing(float s) { Set(lineSpacing_, s); }
void Text::set_supportRichText(bool on) { Set(richText_, on); }
void Text::set_horizontalOverflow(HorizontalWrapMode m) { Set(horizontalOverflow_, m); }
void Text::set_verticalOverflow(VerticalWrapMode m) { Set(verticalOverflow_, m); }
void Text::set_resizeTextForBestFit(bool on) { Set(bestFit_, on); }
void Text::set_resizeTextMinSize(int size) { Set(bestFitMin_, size); }
void Text::set_resizeTextMaxSize(int size) { Set(bestFitMax_, size); }

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.font = font_;
  s.color = color();
  s.fontSize = fontSize_;
  s.lineSpacing = lineSpacing_;
  s.richText = richText_;
  s.scaleFactor = pixelsPerUnit();
  s.fontStyle = fontStyle_;
  s.textAnchor = alignment_;
  s.resizeTextForBestFit = bestFit_;
  s.resizeTextMinSize = bestFitMin_;
  s.resizeTextMaxSize = bestFitMax_;
  s.verticalOverflow = verticalOverflow_;
  s.horizontalOverflow = horizontalOverflow_;
  s.generationExtents = extents;
  if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
  return s;
}

std::shared_ptr<Texture2D> Text::mainTexture() const {
  if (!font_) return nullptr;
  // Shares the font's ownership: the texture lives as long as the font.
  return std::shared_ptr<Texture2D>(font_, const_cast<Texture2D*>(&font_->texture()));
}

float Text::preferredWidth() const {
  if (!font_) return 0;
  // A generator of its own keeps measuring from overwriting the results of the last mesh build. A
  // result of 300 pixels at scale factor 2 is 150 canvas units.
  return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings({0, 0})) / pixelsPerUnit();
}

float Text::preferredHeight() const {
  if (!font_) return 0;
  const float width = GetPixelAdjustedRect().width;
  return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings({width, 0})) / pixelsPerUnit();
}

void Text::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // Width first: preferredHeight wraps the text at the rectangle's current width.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferredWidth());
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferredHeight());
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  if (!font_) return;  // the previous mesh stays
  // Generating may request glyphs and so rebuild the atlas; the hook then marks the other labels
  // in this font but must skip this one, which is in the middle of its build.
  disableFontTextureRebuiltCallback_ = true;
  const Rect r = GetPixelAdjustedRect();
  generator_.PopulateWithErrors(text_, GetGenerationSettings({r.width, r.height}), name());
  const std::vector<TextVertex>& verts = generator_.verts();
  const float unitsPerPixel = 1 / pixelsPerUnit();
  vh.Clear();
  // On a pixel-perfect canvas the whole text moves by the amount that puts its first vertex on a
  // pixel, so that every glyph lands on whole pixels alike.
  Vector2 rounding{};
  if (!verts.empty()) {
    const Vector2 first{verts[0].position.x * unitsPerPixel, verts[0].position.y * unitsPerPixel};
    rounding = PixelAdjustPoint(first) - first;
  }
  // Offsets shorter than 0.00001 units count as none (the compared length is squared).
  const bool round = rounding.x * rounding.x + rounding.y * rounding.y >= 1e-10f;
  // Quads of four; a trailing partial group is dropped.
  const size_t count = verts.size() / 4 * 4;
  UIVertex quad[4];
  // With 10 vertices count is 8: i & 3 runs from 0 to 3 twice, and each 3 hands over a full quad.
  for (size_t i = 0; i < count; ++i) {
    const TextVertex& tv = verts[i];
    UIVertex& v = quad[i & 3];
    v = UIVertex::simpleVert();
    v.position = tv.position * unitsPerPixel;
    if (round) v.position = v.position + Vector3{rounding.x, rounding.y, 0};
    v.color = tv.color;
    v.uv0 = {tv.uv0.x, tv.uv0.y, 0, 0};
    if ((i & 3) == 3) vh.AddUIVertexQuad(quad);
  }
  disableFontTextureRebuiltCallback_ = false;
}

}  // namespace engine
