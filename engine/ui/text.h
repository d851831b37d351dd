// A text label: a graphic whose mesh is its text laid out by the FreeType text generator, one quad
// per shown character, in the font's atlas texture. The label reports its text's size to layouts
// (preferred width: the widest line unwrapped; preferred height: every line wrapped at the
// rectangle's width), so a content-size fitter beside it sizes the label to its text.
//
//   Text* label = go->AddComponent<Text>();     // in the default font ("Arial": DejaVu Sans with a
//   label->set_text("你好 <b>world</b>");        // Chinese font behind it)
//   label->set_fontSize(32);
//   label->set_alignment(TextAnchor::MiddleCenter);
//   float w = label->preferredWidth();           // canvas units
//
// Fonts are found by name among those registered (RegisterFont); "Arial" is the default font.
// Sizes are in canvas units: the generator works in pixels of the canvas's scale factor and the
// label divides by it (pixelsPerUnit). A derived label (best fit of its own, underline) overrides
// OnPopulateMesh and uses GetGenerationSettings and cachedTextGenerator. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/text/text_generator.h"
#include "engine/ui/text_anchor.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
 public:
  static constexpr const char* kDefaultFontName = "Arial";

  Text();
  Text(const Text& o);
  ~Text() override;

  // Makes a font known by name (a later registration of the name replaces it).
  static void RegisterFont(const std::string& name, std::shared_ptr<Font> font);
  // The font of that name; the default font for "Arial" (made on first use); null, with an error
  // line, when there is none.
  static std::shared_ptr<Font> GetFont(const std::string& name);

  const std::string& text() const { return text_; }
  void set_text(const std::string& text);
  std::shared_ptr<Font> font() const { return font_; }
  void set_font(std::shared_ptr<Font> font);
  // The font of that name (see GetFont); an unknown name leaves the label without a font.
  void set_fontName(const std::string& name) { set_font(GetFont(name)); }
  int fontSize() const { return fontSize_; }
  void set_fontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle style);
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a);
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float s);
  bool supportRichText() const { return richText_; }
  void set_supportRichText(bool on);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void set_horizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void set_verticalOverflow(VerticalWrapMode m);
  bool resizeTextForBestFit() const { return bestFit_; }
  void set_resizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return bestFitMin_; }
  void set_resizeTextMinSize(int size);
  int resizeTextMaxSize() const { return bestFitMax_; }
  void set_resizeTextMaxSize(int size);

  // Generator pixels per canvas unit: the canvas's scale factor (1 without a canvas).
  float pixelsPerUnit() const;
  // The settings the label lays its text out with, for a box of `extents` canvas units.
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  // The generator of the mesh build (its lines, characters and visible count are the last
  // build's), and the one that measures for layouts.
  TextGenerator& cachedTextGenerator() { return generator_; }
  TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }

  std::shared_ptr<Texture2D> mainTexture() const override;
  // Sizes the rectangle to the text's preferred size.
  void SetNativeSize() override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  // The font's atlas was rebuilt: every enabled label in it needs new texture coordinates (the
  // font's rebuild hook calls it).
  static void FontTextureChanged(const Font& font);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void OnEnable() override;
  void OnDisable() override;

  // Set while the label builds its own mesh: the atlas rebuilding under it does not mark it again.
  bool disableFontTextureRebuiltCallback_ = false;

 private:
  template <class T>
  void Set(T& field, const T& value);
  // Adds the rebuild hook to the font once.
  static void Watch(const std::shared_ptr<Font>& font);

  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool richText_ = true;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  int bestFitMin_ = 10;
  int bestFitMax_ = 40;
  TextGenerator generator_;
  mutable TextGenerator layoutGenerator_;
};

}  // namespace engine
