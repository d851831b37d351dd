/*
 * Types into an InputField through injected text, keys and clicks, and checks its text, its focus
 * and the values its events carry. MakeField hooks both events up to the lists changed and ended,
 * which keep growing through a test unless it clears them. Focus has to come before Type, since a
 * field that is not being edited ignores typed text.
 */
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"

using namespace engine;
using controls_test::ControlsFixture;
using Texts = std::vector<std::string>;

namespace {

class InputFieldTest : public ControlsFixture {
 protected:
  // Builds a field with its text and placeholder as children. label and placeholder refer to the
  // field made last.
  InputField* MakeField(float x = 960, float y = 540) {
    RectTransform* rt = Box("InputField", x, y, 300, 40);
    rt->gameObject()->AddComponent<Image>();
    auto* f = rt->gameObject()->AddComponent<InputField>();
    label = Box("Text", x, y, 300, 40, rt)->gameObject()->AddComponent<Text>();
    // The children cover the whole field, so as raycast targets they would lie in front of the
    // field's own image.
    label->raycastTarget = false;
    placeholder = Box("Placeholder", x, y, 300, 40, rt)->gameObject()->AddComponent<Text>();
    placeholder->raycastTarget = false;
    f->set_textComponent(label);
    f->set_placeholder(placeholder);
    f->onValueChanged.Add([this](const std::string& s) { changed.push_back(s); });
    f->onEndEdit.Add([this](const std::string& s) { ended.push_back(s); });
    return f;
  }
  // Selecting the field is what starts the edit; the Frame lets it take effect. The assert ends
  // only this helper, not the test that called it.
  void Focus(InputField* f) {
    eventSystem->SetSelectedGameObject(f->gameObject());
    Frame();
    ASSERT_TRUE(f->isFocused());
  }
  // Sends the string as one input in one frame, so the field reports one change for all of it, not
  // one per character.
  static void Type(const std::string& s) {
    Input::InjectText(s);
    Frame();
  }
  Text* label = nullptr;
  Text* placeholder = nullptr;
  Texts changed, ended;
};

TEST_F(InputFieldTest, TypingChangesTheValueAndReturnEndsTheEdit) {
  InputField* f = MakeField();
  EXPECT_TRUE(placeholder->enabled());
  Focus(f);
  Type("ab");
  Type("中c");
  EXPECT_EQ(f->text(), "ab中c");
  EXPECT_EQ(label->text(), "ab中c");
  EXPECT_FALSE(placeholder->enabled());
  PressKey(KeyCode::Backspace);  // a whole code point
  PressKey(KeyCode::LeftArrow);
  PressKey(KeyCode::Backspace);
  EXPECT_EQ(f->text(), "a中");
  PressKey(KeyCode::Home);
  PressKey(KeyCode::Backspace);  // nothing before the caret: no change
  // The value goes from "ab中c" to "ab中" with the first Backspace. The caret then steps left over
  // 中, and the second one removes b. Home puts the caret before a, which Delete removes, leaving
  // 中.
  PressKey(KeyCode::Delete);
  EXPECT_EQ(f->text(), "中");
  // One entry for each real change: the arrow, Home and the Backspace at the start of the text add
  // none.
  EXPECT_EQ(changed, (Texts{"ab", "ab中c", "ab中", "a中", "中"}));
  EXPECT_TRUE(ended.empty());
  PressKey(KeyCode::Return);
  EXPECT_EQ(ended, (Texts{"中"}));
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), f->gameObject());  // still selected
  Type("x");  // not focused: not typed
  EXPECT_EQ(f->text(), "中");
}

TEST_F(InputFieldTest, EscapePutsTheTextBackAndEndsTheEdit) {
  InputField* f = MakeField();
  f->set_text("old");
  // Setting the text from code reports a change too, which is not under test here.
  changed.clear();
  Focus(f);
  Type("new");  // the whole text was selected on focus: replaced
  EXPECT_EQ(f->text(), "new");
  PressKey(KeyCode::Escape);
  EXPECT_EQ(f->text(), "old");
  // Escape reports the restored text as a change of its own, and the end of the edit then carries
  // that same text.
  EXPECT_EQ(changed, (Texts{"new", "old"}));
  EXPECT_EQ(ended, (Texts{"old"}));
}

TEST_F(InputFieldTest, LosingTheSelectionEndsTheEditAndArrowsDoNotNavigateWhileEditing) {
  InputField* f = MakeField();
  // Something to navigate to: without it the arrow pressed while editing would prove nothing.
  GameObject* right = Box("Right", 1400, 540, 100, 40)->gameObject();
  right->AddComponent<Image>();
  right->AddComponent<Button>();
  Focus(f);
  Type("abc");
  PressKey(KeyCode::RightArrow);
  PressKey(KeyCode::Return);  // ends the edit, no submit to anything
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), f->gameObject());
  PressKey(KeyCode::RightArrow);  // not editing any more: navigates
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), right);
  ClickAt(960, 540);  // a click focuses it again
  Frame();
  EXPECT_TRUE(f->isFocused());
  ClickAt(1400, 540);
  EXPECT_FALSE(f->isFocused());
  // The first comes from Return, the second from the click on the button, which takes the
  // selection away. The second edit changed nothing but still reports its end.
  EXPECT_EQ(ended, (Texts{"abc", "abc"}));
}

TEST_F(InputFieldTest, ContentTypesLimitsAndPasswords) {
  struct Case {
    InputField::ContentType type;
    // Zero stands for no limit.
    int limit;
    std::string typed, expected;
  };
  // IntegerNumber keeps the leading minus but drops the later one, the letter and the dot.
  // DecimalNumber keeps the first dot only and refuses a minus at the end. The limit of 3 counts
  // characters, not bytes.
  const Case cases[] = {
      {InputField::ContentType::IntegerNumber, 0, "-12a-3.4", "-1234"},
      {InputField::ContentType::DecimalNumber, 0, "1.2.3-", "1.23"},
      {InputField::ContentType::Pin, 0, "12ab34", "1234"},
      {InputField::ContentType::Alphanumeric, 0, "a_b 1!", "ab1"},
      {InputField::ContentType::Standard, 3, "中文字多", "中文字"},
      {InputField::ContentType::Standard, 0, "a\nb\r", "ab"},
  };
  InputField* f = MakeField();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Ends the edit of the previous case, so that Focus starts a new one under the new type and
    // limit.
    eventSystem->SetSelectedGameObject(nullptr);
    f->contentType = c.type;
    f->set_characterLimit(c.limit);
    f->set_text("");
    Focus(f);
    Type(c.typed);
    EXPECT_EQ(f->text(), c.expected);
  }
  f->set_characterLimit(2);  // cuts the text
  EXPECT_EQ(f->text(), "ab");
  f->contentType = InputField::ContentType::Password;
  // Lifted before the text is set, since a limit of 2 would cut its three characters.
  f->set_characterLimit(0);
  f->set_text("p中w");
  // One star per character: 中 takes three bytes in UTF-8 but gives a single star.
  EXPECT_EQ(label->text(), "***");
}

TEST_F(InputFieldTest, MultiLineNewlineTakesReturnAsALineBreak) {
  InputField* f = MakeField();
  f->lineType = InputField::LineType::MultiLineNewline;
  Focus(f);
  Type("a");
  // Puts a line break into the text and leaves the field focused, where a single-line field would
  // end its edit.
  PressKey(KeyCode::Return);
  Type("b");
  EXPECT_EQ(f->text(), "a\nb");
  EXPECT_TRUE(f->isFocused());
}

TEST_F(InputFieldTest, AnEndEditHandlerThatDestroysTheFieldIsSafe) {
  InputField* f = MakeField();
  // Taken beforehand, as the handler needs the object itself. f must not be used once the edit has
  // ended.
  GameObject* go = f->gameObject();
  f->onEndEdit.Add([go](const std::string&) { Object::DestroyImmediate(go); });
  Focus(f);
  Type("z");
  PressKey(KeyCode::Return);
  EXPECT_EQ(GameObject::Find("InputField"), nullptr);
  // The recording handler from MakeField was added first, so it has run before the destroying one.
  EXPECT_EQ(ended, (Texts{"z"}));
  Frame();
}

// A handler that destroys the field at once, ahead of others: those after it still get the text.
TEST_F(InputFieldTest, HandlersAfterOneThatDestroysTheFieldStillGetTheText) {
  struct Case {
    const char* what;
    bool endEdit;                  // which event destroys it: the end of the edit or a change
    void (*act)(InputField*);      // what the field is given once focused with "ab" typed
    std::string seen;
  };
  const Case cases[] = {
      {"typing", false, [](InputField*) { Type("c"); }, "abc"},
      {"backspace", false, [](InputField*) { PressKey(KeyCode::Backspace); }, "a"},
      {"set from code", false, [](InputField* f) { f->set_text("xyz"); }, "xyz"},
      {"return", true, [](InputField*) { PressKey(KeyCode::Return); }, "ab"},
      {"escape", true, [](InputField*) { PressKey(KeyCode::Escape); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case destroyed its field, so each needs a new one, and the lookup by name below
    // can only find this one.
    InputField* f = MakeField();
    Focus(f);
    Type("ab");
    GameObject* go = f->gameObject();
    // Assigned as a whole list, it replaces the recording handlers from MakeField, so the
    // destroying handler runs first. This happens after "ab" is typed, or that change would
    // already destroy the field.
    Multicast<void(const std::string&)> handlers;
    // Matches no expected text, so a handler that is never called fails the comparison.
    std::string seen = "none";
    handlers.Add([go](const std::string&) { Object::DestroyImmediate(go); });
    handlers.Add([&seen](const std::string& s) { seen = s; });
    (c.endEdit ? f->onEndEdit : f->onValueChanged) = handlers;
    c.act(f);
    EXPECT_EQ(GameObject::Find("InputField"), nullptr);
    EXPECT_EQ(seen, c.seen);
    Frame();
  }
}

}  // namespace
