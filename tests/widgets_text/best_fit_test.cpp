#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "text_widgets_fixture.h"
#include "widgets/ui_text_bestfit.h"

using engine::Canvas;
using engine::TextGenerator;

namespace {

class BestFitTest : public text_widgets_test::TextWidgetsTest {
 protected:
  UITextBestfit* Fitted(const std::string& text, float w, float h, int min, int max) {
    UITextBestfit* t = Label<UITextBestfit>("Fitted", text, w, h);
    t->set_resizeTextForBestFit(true);
    t->set_resizeTextMinSize(min);
    t->set_resizeTextMaxSize(max);
    Canvas::ForceUpdateCanvases();
    return t;
  }
  // Whether the whole text shows at one size, laid out on its own.
  static bool FitsAt(UITextBestfit* t, int size) {
    engine::Rect r = t->GetPixelAdjustedRect();
    engine::TextGenerationSettings s = t->GetGenerationSettings({r.width, r.height});
    s.resizeTextForBestFit = false;
    s.fontSize = size;
    TextGenerator g;
    g.Populate(t->text(), s);
    return g.characterCountVisible() == TextGenerator::Utf16Length(t->text());
  }
  // The preferred width and height of a text on one line at font size 10.
  engine::Vector2 MeasureAt10(const std::string& text) {
    engine::Text* probe = Label("Probe", text, 1000, 1000);
    probe->set_fontSize(10);
    const engine::Vector2 size{probe->preferredWidth(), probe->preferredHeight()};
    engine::Object::DestroyImmediate(probe->gameObject());
    return size;
  }
  static int UsedSize(UITextBestfit* t) { return t->cachedTextGenerator().fontSizeUsedForBestFit(); }
  static int Shown(UITextBestfit* t) { return t->cachedTextGenerator().characterCountVisible(); }
};

TEST_F(BestFitTest, AShortTextTakesTheMaximumSize) {
  UITextBestfit* t = Fitted("Hello", 400, 100, 10, 40);
  EXPECT_EQ(UsedSize(t), 40);
  EXPECT_EQ(Shown(t), 5);
  EXPECT_EQ(t->VisibleLines(), 1);
  EXPECT_EQ(t->mesh().vertices.size(), 5u * 4);
}

// A box just as wide as the text and one line high at the minimum: every larger size wraps the
// second word onto a line that is cut off.
TEST_F(BestFitTest, ATextThatFitsOnlyAtTheMinimumTakesIt) {
  const engine::Vector2 size = MeasureAt10("aaaa bbbb");
  UITextBestfit* t = Fitted("aaaa bbbb", size.x + 0.5f, size.y * 1.5f, 10, 16);
  ASSERT_TRUE(FitsAt(t, 10));
  for (int size = 11; size <= 16; ++size) ASSERT_FALSE(FitsAt(t, size)) << size;
  EXPECT_EQ(UsedSize(t), 10);
  EXPECT_EQ(Shown(t), 9);
  EXPECT_EQ(t->VisibleLines(), 1);
}

TEST_F(BestFitTest, ATextThatNeverFitsEndsAtTheMinimumWithTheRestLeftOut) {
  const engine::Vector2 word = MeasureAt10("aaaa");
  UITextBestfit* t = Fitted("aaaa bbbb", word.x + 2, word.y * 1.5f, 10, 16);
  EXPECT_EQ(UsedSize(t), 10);
  EXPECT_EQ(Shown(t), 5);  // the first word and its space
  EXPECT_EQ(t->VisibleLines(), 1);
}

// Markup counts toward the length but is never shown: such a text is never judged to fit.
TEST_F(BestFitTest, MarkupIsNeverJudgedToFit) {
  UITextBestfit* t = Fitted("<b>Hi</b>", 800, 400, 12, 30);
  EXPECT_EQ(UsedSize(t), 12);
  EXPECT_EQ(Shown(t), 2);
  // The toolkit's own best fit, which leaves markup out, would have taken the maximum.
  engine::Text* plain = Label("Plain", "<b>Hi</b>", 800, 400);
  plain->set_resizeTextForBestFit(true);
  plain->set_resizeTextMinSize(12);
  plain->set_resizeTextMaxSize(30);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(plain->cachedTextGenerator().fontSizeUsedForBestFit(), 30);
}

TEST_F(BestFitTest, AnEmptyTextFitsAtTheMaximumClearsTheMeshAndKeepsTheLineCount) {
  UITextBestfit* t = Fitted("one\ntwo", 400, 200, 10, 30);
  EXPECT_EQ(t->VisibleLines(), 2);
  EXPECT_FALSE(t->mesh().vertices.empty());
  t->set_resizeTextMaxSize(24);
  t->set_text("");
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(UsedSize(t), 24);
  EXPECT_TRUE(t->mesh().vertices.empty());
  EXPECT_EQ(t->VisibleLines(), 2);
}

TEST_F(BestFitTest, AMaximumBelowTheMinimumBuildsFromWhatTheGeneratorHeld) {
  UITextBestfit* t = Fitted("Hello", 400, 100, 10, 40);
  const engine::UIMesh before = t->mesh();
  t->set_text("Hello world");
  t->set_resizeTextMaxSize(8);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(UsedSize(t), 40);
  EXPECT_EQ(t->mesh(), before);
}

TEST_F(BestFitTest, WithoutBestFitTheLabelsOwnSizeIsUsed) {
  UITextBestfit* t = Label<UITextBestfit>("Plain", "Hello", 400, 100);
  t->set_fontSize(17);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(UsedSize(t), 17);
  EXPECT_EQ(t->VisibleLines(), 1);
}

}  // namespace
