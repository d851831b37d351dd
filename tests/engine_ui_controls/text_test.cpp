/*
 * Checks a text label against the text generator: its preferred sizes, its mesh, the settings it
 * passes on and its font lookup. The generator measures in pixels and the label in canvas units,
 * so expected values are divided by the canvas's scale factor wherever a test sets one. Setters
 * leave the label dirty, and Canvas::ForceUpdateCanvases() then builds the mesh, so it has to run
 * before mesh(), meshVersion() or the cached generator is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls_fixture.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/text.h"

using namespace engine;
using controls_test::ControlsFixture;

namespace {

class TextTest : public ControlsFixture {
 protected:
  // The size of 24 set here is the one that the line-height and best-fit checks further down
  // compare with.
  Text* Label(const std::string& s, float w = 300, float h = 100) {
    Text* t = Box("Label", 960, 540, w, h)->gameObject()->AddComponent<Text>();
    t->set_text(s);
    t->set_fontSize(24);
    return t;
  }
};

TEST_F(TextTest, PreferredSizesAreTheGeneratorsMeasuresInCanvasUnits) {
  const std::string s = "Hello 世界, a line long enough to wrap";
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    canvasRt->gameObject()->GetComponent<Canvas>()->set_scaleFactor(scale);
    Text* t = Label(s, 200, 50);
    TextGenerator ref;
    // Zero extents do no harm here, because the preferred width is that of the unwrapped text.
    TextGenerationSettings settings = t->GetGenerationSettings({0, 0});
    EXPECT_EQ(settings.scaleFactor, scale);
    const float width = ref.GetPreferredWidth(s, settings) / scale;
    EXPECT_GT(width, 200);
    EXPECT_FLOAT_EQ(t->preferredWidth(), width);
    // The height depends on where the text wraps, so the box's width of 200 goes in. The extent of
    // 0 for the height does not limit the result.
    const float height = ref.GetPreferredHeight(s, t->GetGenerationSettings({200, 0})) / scale;
    EXPECT_FLOAT_EQ(t->preferredHeight(), height);
    EXPECT_GT(height, 2 * 24 * 0.9f);  // wrapped to at least two lines
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t->rectTransform()), width);
    // Removes the label so that the pass at the next scale works with its own label alone.
    Object::DestroyImmediate(t->gameObject());
  }
}

TEST_F(TextTest, AFitterSizesTheLabelToItsText) {
  Text* t = Label("Fit me");
  auto* fitter = t->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(t->rectTransform()->rect().width, t->preferredWidth());
  // Nothing but the text changes, so set_text itself has to bring about the new layout; a setter
  // that marked only the mesh would leave the old width.
  t->set_text("Fit me, a longer text");
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(t->rectTransform()->rect().width, t->preferredWidth());
}

TEST_F(TextTest, TheMeshIsTheGeneratorsQuadsScaledToCanvasUnits) {
  canvasRt->gameObject()->GetComponent<Canvas>()->set_scaleFactor(2);
  Text* t = Label("A <color=#ff0000>b</color>c");
  t->set_color({0, 0, 1, 1});
  Canvas::ForceUpdateCanvases();
  const TextGenerator& gen = t->cachedTextGenerator();
  const UIMesh& m = t->mesh();
  ASSERT_EQ(gen.vertexCount() % 4, 0);
  ASSERT_EQ(m.vertices.size(), static_cast<size_t>(gen.vertexCount()));
  ASSERT_GT(m.vertices.size(), 0u);
  // Two triangles per quad. With the markup taken out, "A bc" has 4 characters, the space
  // included, which makes 16 vertices and 24 indices.
  EXPECT_EQ(m.indices.size(), m.vertices.size() / 4 * 6);
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const TextVertex& tv = gen.verts()[i];
    EXPECT_FLOAT_EQ(m.vertices[i].position.x, tv.position.x / 2);
    EXPECT_FLOAT_EQ(m.vertices[i].position.y, tv.position.y / 2);
    EXPECT_EQ(m.vertices[i].color, tv.color);
    EXPECT_EQ(m.vertices[i].uv0, (Vector4{tv.uv0.x, tv.uv0.y, 0, 0}));
    EXPECT_EQ(m.vertices[i].normal, (Vector3{0, 0, -1}));
  }
  EXPECT_EQ(m.vertices[0].color, (Color32{0, 0, 255, 255}));  // the label's colour
  bool red = false;
  for (auto& v : m.vertices) red |= v.color == Color32{255, 0, 0, 255};
  EXPECT_TRUE(red);  // the markup's colour
  // Compared by address: the label has to draw from the font's own atlas, where its texture
  // coordinates point.
  EXPECT_EQ(t->mainTexture().get(), &t->font()->texture());

  // Without rich text the markup is shown as it stands.
  const int shown = gen.characterCountVisible();
  // The count in shown was copied as a number beforehand, so the rebuild cannot change it. It is 4
  // with the markup read; now the characters of the tags count too.
  t->set_supportRichText(false);
  Canvas::ForceUpdateCanvases();
  EXPECT_GT(t->cachedTextGenerator().characterCountVisible(), shown);
}

TEST_F(TextTest, APixelPerfectCanvasPutsTheFirstGlyphOnAWholePixel) {
  for (bool perfect : {false, true}) {
    SCOPED_TRACE(perfect);
    canvasRt->gameObject()->GetComponent<Canvas>()->pixelPerfect = perfect;
    // The fractional centre puts an unsnapped glyph between pixels, which the pass without
    // pixelPerfect relies on.
    Text* t = Box("Label", 960.3f, 540.4f, 300, 100)->gameObject()->AddComponent<Text>();
    t->set_text("Snap");
    Canvas::ForceUpdateCanvases();
    const UIMesh& m = t->mesh();
    ASSERT_FALSE(m.vertices.empty());
    // Snapping is judged after the transform, since a whole number in the label's local space need
    // not be a whole pixel on the canvas.
    const Vector3 first = t->transform()->TransformPoint(m.vertices[0].position);
    // This test sets no scale factor, so generator and mesh positions are compared without a
    // division.
    const TextVertex& raw = t->cachedTextGenerator().verts()[0];
    if (perfect) {
      EXPECT_NEAR(first.x, std::round(first.x), 1e-3f);
      EXPECT_NEAR(first.y, std::round(first.y), 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(m.vertices[0].position.x, raw.position.x);
      EXPECT_FLOAT_EQ(m.vertices[0].position.y, raw.position.y);
      EXPECT_GT(std::fabs(first.x - std::round(first.x)), 0.1f);  // off the pixel grid unsnapped
    }
    // Every vertex moves by the same amount.
    const Vector3 shift = m.vertices[0].position - raw.position;
    // One common shift keeps the shapes and spacing of the glyphs; rounding each vertex by itself
    // would distort them. In the unsnapped pass the shift is zero.
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      EXPECT_NEAR(m.vertices[i].position.x - t->cachedTextGenerator().verts()[i].position.x, shift.x, 1e-4f);
      EXPECT_NEAR(m.vertices[i].position.y - t->cachedTextGenerator().verts()[i].position.y, shift.y, 1e-4f);
    }
    Object::DestroyImmediate(t->gameObject());
  }
}

TEST_F(TextTest, SettingsGoToTheGeneratorAndMarkTheLabel) {
  Text* t = Label("Settings");
  Canvas::ForceUpdateCanvases();
  const uint32_t before = t->meshVersion();
  t->set_fontStyle(FontStyle::Bold);
  t->set_alignment(TextAnchor::LowerRight);
  t->set_lineSpacing(1.5f);
  t->set_horizontalOverflow(HorizontalWrapMode::Overflow);
  t->set_verticalOverflow(VerticalWrapMode::Overflow);
  t->set_resizeTextForBestFit(true);
  t->set_resizeTextMinSize(8);
  t->set_resizeTextMaxSize(60);
  EXPECT_TRUE(t->verticesDirty());
  Canvas::ForceUpdateCanvases();
  // Eight setter calls cost a single rebuild, because the work waits for the update.
  EXPECT_EQ(t->meshVersion(), before + 1);
  TextGenerationSettings s = t->GetGenerationSettings({300, 100});
  EXPECT_EQ(s.fontStyle, FontStyle::Bold);
  EXPECT_EQ(s.textAnchor, TextAnchor::LowerRight);
  EXPECT_EQ(s.lineSpacing, 1.5f);
  EXPECT_EQ(s.horizontalOverflow, HorizontalWrapMode::Overflow);
  EXPECT_EQ(s.verticalOverflow, VerticalWrapMode::Overflow);
  EXPECT_TRUE(s.resizeTextForBestFit);
  EXPECT_EQ(s.resizeTextMinSize, 8);
  EXPECT_EQ(s.resizeTextMaxSize, 60);
  EXPECT_EQ(s.pivot, (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(s.generationExtents, (Vector2{300, 100}));
  // Best fit grows the text to fill the box.
  EXPECT_GT(t->cachedTextGenerator().fontSizeUsedForBestFit(), 24);
}

TEST_F(TextTest, AnAtlasRebuildRebuildsTheLabelsInThatFont) {
  Text* t = Label("Atlas");
  Text* other = Box("Other", 100, 100, 100, 40)->gameObject()->AddComponent<Text>();
  // A font of its own gives the second label a separate atlas, so it can show that a rebuild
  // elsewhere leaves it alone.
  auto font = Font::CreateDefault();
  other->set_font(font);
  Canvas::ForceUpdateCanvases();
  const uint32_t mine = t->meshVersion(), theirs = other->meshVersion();
  // No line of this test sets the hook, so it has to be in place already from the label's use of
  // the font.
  ASSERT_TRUE(t->font()->textureRebuilt);
  // Calls the hook by hand in place of filling the atlas until it grows. After a real rebuild the
  // texture coordinates in existing meshes are out of date, which is why the labels in that font
  // must be built again.
  t->font()->textureRebuilt(*t->font());
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(t->meshVersion(), mine + 1);
  EXPECT_EQ(other->meshVersion(), theirs);
}

TEST_F(TextTest, FontsAreFoundByName) {
  Text* t = Label("Named");
  EXPECT_EQ(t->font(), Text::GetFont("Arial"));
  auto other = Font::CreateDefault();
  Text::RegisterFont("Other", other);
  t->set_fontName("Other");
  EXPECT_EQ(t->font(), other);
  // Has to exist before the failing lookup, or the error would be logged unseen.
  Console::Capture capture;
  // An unknown name clears the font; the one set before is not kept.
  t->set_fontName("Missing");
  EXPECT_EQ(t->font(), nullptr);
  EXPECT_EQ(capture.texts(LogType::Error), (std::vector<std::string>{"No font named \"Missing\""}));
  Canvas::ForceUpdateCanvases();  // no font: nothing built, nothing fails
  EXPECT_EQ(t->preferredWidth(), 0);
}

}  // namespace
