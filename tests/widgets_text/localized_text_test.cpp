/*
 * Checks that LocalizedText puts the current language's entry for its id into the Text on the same
 * object. The entry is looked up on enabling, on SetText and on a LANGUAGE_SWITCH event; the tests
 * drive these ways and read the label back. AppConfig::LanguagePath is shared static state, so it
 * is set to CN before each test and put back after it.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>

#include "engine/ui/content_size_fitter.h"
#include "foundation/app_config.h"
#include "foundation/data_manager.h"
#include "foundation/event_register.h"
#include "text_widgets_fixture.h"
#include "widgets/localized_text.h"

using engine::Text;

namespace {

class LocalizedTextTest : public text_widgets_test::TextWidgetsTest {
 protected:
  void SetUp() override {
    TextWidgetsTest::SetUp();
    AppConfig::LanguagePath = "CN";
    // In the raw string both backslashes reach the JSON parser, which leaves one backslash and an
    // n in the entry; turning that pair into a line break is the widget's work.
    DataManager::Instance().UpdateLocalized("CN", R"({"0": "零", "1": "first\\nsecond", "2": "二"})");
    DataManager::Instance().UpdateLocalized("EN", R"({"0": "zero", "1": "one", "2": "two"})");
  }
  void TearDown() override {
    AppConfig::LanguagePath = "CN";
    TextWidgetsTest::TearDown();
  }
  LocalizedText* Localized(int id, const std::string& shown = "as made") {
    Text* t = Label("Label", shown);
    engine::GameObject* go = t->gameObject();
    // The id must be in place before the component is enabled, so the object is off while it is
    // set; SetActive(true) then shows the id.
    go->SetActive(false);
    auto* l = go->AddComponent<LocalizedText>();
    l->Text_Id = id;
    go->SetActive(true);
    return l;
  }
  static void Switch(const char* language) { EventRegister::Dispatch(ENUM_EVENT_CORE::LANGUAGE_SWITCH, language); }
};

TEST_F(LocalizedTextTest, ShowsItsIdOnEnablingAndABackslashNBreaksTheLine) {
  LocalizedText* l = Localized(1);
  EXPECT_EQ(l->label.get(), l->GetComponent<Text>());
  EXPECT_EQ(l->label->text(), "first\nsecond");
  l->SetText(2);
  EXPECT_EQ(l->label->text(), "二");
  EXPECT_EQ(l->Text_Id, 2);
}

TEST_F(LocalizedTextTest, FollowsLanguageChangesWhileEnabledIdZeroIncluded) {
  LocalizedText* zero = Localized(0);
  EXPECT_EQ(zero->label->text(), "as made");  // id 0 is not shown on enabling
  Switch("EN");
  EXPECT_EQ(zero->label->text(), "zero");
  EXPECT_EQ(AppConfig::LanguagePath, "CN");  // the event does not change the current language
  Switch("FR");  // no table: nothing changes
  EXPECT_EQ(zero->label->text(), "zero");
}

TEST_F(LocalizedTextTest, ANegativeIdEmptiesTheLabelAndKeepsTheId) {
  LocalizedText* l = Localized(2);
  l->SetText(-1);
  EXPECT_EQ(l->label->text(), "");
  EXPECT_EQ(l->Text_Id, 2);
  // The kept id 2, not the -1, is what the event looks up, so the emptied label fills again.
  Switch("EN");
  EXPECT_EQ(l->label->text(), "two");
}

TEST_F(LocalizedTextTest, AnIdWithoutAnEntryIsStoredAndLeavesTheText) {
  LocalizedText* l = Localized(2);
  AppConfig::LanguagePath = "DE";
  l->SetText(5);
  EXPECT_EQ(l->label->text(), "二");
  EXPECT_EQ(l->Text_Id, 5);
}

TEST_F(LocalizedTextTest, ADisabledLabelMissesTheChangeAndPicksUpTheCurrentLanguageWhenEnabled) {
  LocalizedText* l = Localized(2);
  l->set_enabled(false);
  Switch("EN");
  EXPECT_EQ(l->label->text(), "二");
  // The missed event is not replayed: enabling reads LanguagePath, so the test has to change it
  // itself.
  AppConfig::LanguagePath = "EN";
  l->set_enabled(true);
  EXPECT_EQ(l->label->text(), "two");
  EXPECT_EQ(EventRegister::ListonerCount(ENUM_EVENT_CORE::LANGUAGE_SWITCH), 1u);
}

TEST_F(LocalizedTextTest, AChangeWithoutALanguageNameFailsInTheDispatch) {
  Localized(2);
  // The payload must be a language name; an int and a missing payload both raise invalid_argument
  // out of Dispatch.
  EXPECT_THROW(EventRegister::Dispatch(ENUM_EVENT_CORE::LANGUAGE_SWITCH, std::any(7)), std::invalid_argument);
  EXPECT_THROW(EventRegister::Dispatch(ENUM_EVENT_CORE::LANGUAGE_SWITCH), std::invalid_argument);
}

TEST_F(LocalizedTextTest, APlainTextIsShownAsItIsAndTheIdStays) {
  LocalizedText* l = Localized(2);
  // Here the backslash and the n stay two characters, unlike in an entry found by id.
  l->SetText(std::string("a\\nb"));
  EXPECT_EQ(l->label->text(), "a\\nb");
  EXPECT_EQ(l->Text_Id, 2);
}

TEST_F(LocalizedTextTest, AFitterBesideTheLabelSizesItAtOnce) {
  Text* t = Label("Label", "x");
  auto* fitter = t->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->set_horizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  auto* l = t->gameObject()->AddComponent<LocalizedText>();
  l->SetText(1);
  // No frame runs between SetText and this check, so the width has to follow the new text within
  // the call.
  EXPECT_FLOAT_EQ(t->rectTransform()->rect().width, t->preferredWidth());
  EXPECT_GT(t->preferredWidth(), 20);
}

TEST_F(LocalizedTextTest, WithoutATextElementSettingTextFailsClearly) {
  auto* l = Box("Bare", 960, 540, 10, 10)->gameObject()->AddComponent<LocalizedText>();
  EXPECT_THROW(l->SetText(1), engine::MissingReferenceException);
}

}  // namespace
