/*
 * Tests the line UnderLineText draws under a label: a clone of the label, made its child and named
 * "Underline", whose text is as many line characters as the label's width calls for. A line is
 * made either by a frame, through linkText while autoLink is on, or directly by CreateLink; both
 * leave it in underline(). Label widths are set in half characters of the monospaced font, so the
 * expected counts are exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_widgets_fixture.h"
#include "widgets/under_line_text.h"

using engine::GameObject;
using engine::Text;
using engine::Transform;

namespace {

class UnderLineTest : public text_widgets_test::TextWidgetsTest {
 protected:
  // A label in the monospaced font at size 20 whose text is `halves` line characters at size 10:
  // exactly halves / 2 line characters of size 20 wide.
  Text* HalvesWide(int halves, Transform* parent = nullptr) {
    Text* t = Box("Label", 960, 540, 300, 40, parent)->gameObject()->AddComponent<Text>();
    t->set_fontName("Mono");
    t->set_fontSize(20);
    t->set_text("<size=10>" + std::string(static_cast<size_t>(halves), '_') + "</size>");
    return t;
  }
  // Finds direct children only. A line nested inside another line does not show here, so the tests
  // also check that the line has no children.
  static std::vector<GameObject*> Lines(Transform* parent) {
    std::vector<GameObject*> out;
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->GetChild(i)->gameObject()->name() == "Underline") out.push_back(parent->GetChild(i)->gameObject());
    return out;
  }
};

TEST_F(UnderLineTest, TheCountIsTheWidthInLineCharactersRoundedHalfToEven) {
  struct Case {
    int halves;
    std::string shown;
  };
  // Both ties go to the even count: 2.5 gives 2 and 3.5 gives 4, where rounding halves up would
  // give 3 and 4.
  for (const Case& c : std::vector<Case>{
           {5, "__"},     // 2.5
           {7, "____"},   // 3.5
           {6, "___"},    // 3
           {1, "_"},      // 0.5 rounds to 0: still one character
           {0, "_"},      // nothing: one character
       }) {
    SCOPED_TRACE(c.halves);
    SetUp();  // a clean scene for each case
    Text* label = HalvesWide(c.halves);
    // The font's advances are whole pixels, so the width is exactly halves / 2 characters.
    Text* one = Label("One", "_");
    one->set_fontName("Mono");
    one->set_fontSize(20);
    ASSERT_EQ(label->preferredWidth() * 2, one->preferredWidth() * static_cast<float>(c.halves));

    auto* u = label->gameObject()->AddComponent<UnderLineText>();
    u->autoLink = false;
    u->CreateLink(label);
    ASSERT_NE(u->underline(), nullptr);
    EXPECT_EQ(u->underline()->text(), c.shown);
  }
}

TEST_F(UnderLineTest, TheLineIsAStretchedCloneUnderTheLabelAndFollowsItsWidth) {
  Text* label = HalvesWide(6);
  auto* u = GameObject::Create("Linker")->AddComponent<UnderLineText>();
  u->linkText = label;
  Frame();
  Text* line = u->underline();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->transform()->parent(), label->transform());
  auto* rt = static_cast<engine::RectTransform*>(line->transform());
  EXPECT_EQ(rt->anchorMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rt->anchorMax(), (engine::Vector2{1, 1}));
  EXPECT_EQ(rt->offsetMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rt->offsetMax(), (engine::Vector2{0, 0}));
  EXPECT_EQ(line->transform()->localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(line->font(), label->font());
  EXPECT_EQ(line->text(), "___");
  // Eight half-width characters make 4, and one frame is enough to refit the existing line.
  label->set_text("<size=10>________</size>");
  Frame();
  EXPECT_EQ(line->text(), "____");
}

// Calling it again replaces the line: the new clone of the label does not bring the old line along.
TEST_F(UnderLineTest, ALaterLinkReplacesTheEarlierLineInsteadOfStackingLines) {
  Text* label = HalvesWide(6);
  auto* u = GameObject::Create("Linker")->AddComponent<UnderLineText>();
  u->autoLink = false;
  for (int call = 0; call < 3; ++call) u->CreateLink(label);
  std::vector<GameObject*> lines = Lines(label->transform());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->transform()->childCount(), 0);
  EXPECT_EQ(lines[0], u->underline()->gameObject());
}

TEST_F(UnderLineTest, AComponentOnTheLabelItselfMakesOneLine) {
  Text* label = HalvesWide(6);
  auto* u = label->gameObject()->AddComponent<UnderLineText>();
  u->linkText = label;
  for (int i = 0; i < 3; ++i) Frame();
  std::vector<GameObject*> lines = Lines(label->transform());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->transform()->childCount(), 0);
  // The clone brings a copy of the component along. The copy's autoLink has to be off, or it would
  // link on later frames too and add lines of its own.
  auto* copy = lines[0]->GetComponent<UnderLineText>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->autoLink);
  EXPECT_EQ(copy->underline(), nullptr);
}

TEST_F(UnderLineTest, ALineUnderAnotherLabelIsFittedToTheLinkedLabel) {
  Text* linked = HalvesWide(6);
  Text* other = HalvesWide(2);
  auto* u = GameObject::Create("Linker")->AddComponent<UnderLineText>();
  u->autoLink = false;
  u->linkText = linked;
  u->CreateLink(other);
  EXPECT_EQ(u->underline()->transform()->parent(), other->transform());
  // CreateLink fits the line to the label it is given, 2 halves = 1 character; the next frame
  // takes the width from linkText instead, 6 halves = 3 characters.
  EXPECT_EQ(u->underline()->text(), "_");
  Frame();
  EXPECT_EQ(u->underline()->text(), "___");
}

TEST_F(UnderLineTest, WithoutALabelNothingIsMade) {
  auto* u = GameObject::Create("Linker")->AddComponent<UnderLineText>();
  // Frames with no linkText pass without a line, and a null argument to CreateLink is ignored too.
  Frame();
  Frame();
  EXPECT_EQ(u->underline(), nullptr);
  u->CreateLink(nullptr);
  EXPECT_EQ(u->underline(), nullptr);
}

// The kind is read when the component wakes: a strike-through set in the template takes "-".
TEST_F(UnderLineTest, AStrikeThroughIsMadeOfDashesWhenSetBeforeWaking) {
  Text* label = HalvesWide(6);
  // Every character of the font has the same advance, so six dashes are as wide as six line
  // characters and the expected count stays 6.
  label->set_text("------");  // six dashes of size 20
  GameObject* holder = GameObject::Create("Linker");
  // The holder is inactive while the type is set; activating it is what wakes the component.
  holder->SetActive(false);
  auto* u = holder->AddComponent<UnderLineText>();
  u->underLineType = UnderLineType::Center;
  u->linkText = label;
  holder->SetActive(true);
  Frame();
  ASSERT_NE(u->underline(), nullptr);
  EXPECT_EQ(u->underline()->text(), "------");

  // This holder is active, so AddComponent wakes the component at once and the type set next comes
  // too late.
  auto* late = GameObject::Create("Late")->AddComponent<UnderLineText>();
  late->underLineType = UnderLineType::Center;  // after waking: the line stays "_"
  late->autoLink = false;
  late->CreateLink(label);
  EXPECT_EQ(late->underline()->text().front(), '_');
}

}  // namespace
