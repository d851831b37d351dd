/*
 * Steps through the privacy screen by keys and focused buttons and checks which page is up, what
 * has the focus and what is stored. From the base page the user can open a text, refuse through a
 * confirmation, or press back to reach a tip. Accepting stores the preference, calls OnPrivacyEnd
 * and destroys the view; refusing logs the refusal and asks to quit. Quit requests and usage
 * records are seen as console text, so tests start a capture before the step they check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boot/view_privacy_protocol.h"
#include "boot_views_fixture.h"
#include "engine/core/console.h"
#include "engine/core/prefs.h"
#include "foundation/app_config.h"

using boot_views_test::At;
using boot_views_test::BootViewsTest;
using boot_views_test::Frames;
using boot_views_test::Hold;
using engine::GameObject;
using engine::KeyCode::DownArrow;
using engine::KeyCode::Escape;
using engine::KeyCode::UpArrow;

namespace {

class PrivacyViewTest : public BootViewsTest {
 protected:
  void SetUp() override {
    BootViewsTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("boot_views_prefs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The path must change before Reload, so that the preferences read and cleared here are those
    // of the temporary directory. The process id in its name keeps runs at the same time apart.
    engine::Application::OverridePersistentDataPath(dir.string());
    engine::PlayerPrefs::Reload();
    engine::PlayerPrefs::DeleteAll();
    // The usage log names every record it posts; nothing listens on the port.
    savedBuild = AppConfig::BUILD_TYPE;
    AppConfig::BUILD_TYPE = "debug";
    go = Make("UI/PrivacyProtocolView");
    view = go->GetComponent<ViewPrivacyProtocol>();
    view->OnPrivacyEnd = [this] { ++ends; };
    Frames(1);
  }
  // The directory is removed last, when the data path no longer points to it.
  void TearDown() override {
    AppConfig::BUILD_TYPE = savedBuild;
    engine::Application::OverridePersistentDataPath(std::nullopt);
    BootViewsTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  // Which pages are up: base, text, confirmation, tip.
  std::vector<bool> pages() const {
    return {view->viewBase->activeSelf(), view->viewProtocol->activeSelf(), view->viewSecondConfirm->activeSelf(),
            view->viewSecondTip->activeSelf()};
  }
  // How far the text is scrolled: 0 at the top, growing as it moves down.
  float offset() const { return view->ContentTrans->localPosition().y; }
  static bool Has(const engine::Console::Capture& cap, const std::string& part) {
    for (auto& t : cap.texts())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir;
  std::string savedBuild;
  GameObject* go = nullptr;
  ViewPrivacyProtocol* view = nullptr;
  int ends = 0;
};

using Pages = std::vector<bool>;

TEST_F(PrivacyViewTest, ItOpensOnTheBasePageWithAgreeFocused) {
  EXPECT_EQ(pages(), (Pages{true, false, false, false}));
  EXPECT_EQ(selected(), view->DefaultSelected.get());
}

TEST_F(PrivacyViewTest, BackOnTheBasePageOpensTheTipAndBackThereRefuses) {
  engine::Console::Capture cap;
  engine::Input::InjectKeyPress(Escape);
  Frames(2);
  EXPECT_EQ(pages(), (Pages{false, false, false, true}));
  EXPECT_EQ(selected(), view->btnSure2.get());
  EXPECT_FALSE(Has(cap, "QuitApp"));
  // Backspace counts as back just as Escape does. The first back only opened the tip; this one
  // logs the refusal and asks to quit.
  engine::Input::InjectKeyPress(engine::KeyCode::Backspace);
  Frames(2);
  EXPECT_TRUE(Has(cap, "\"info\":\"refuse\""));
  EXPECT_TRUE(Has(cap, "\"eveType\":1,\"pageid\":2"));
  EXPECT_TRUE(Has(cap, "QuitApp"));
  EXPECT_TRUE(go->alive());
  EXPECT_EQ(ends, 0);
}

TEST_F(PrivacyViewTest, TheRefusalConfirmationReturnsOrQuits) {
  Submit(At(go, "Base/btn_disagree"));
  EXPECT_EQ(pages(), (Pages{false, false, true, false}));
  EXPECT_EQ(selected(), view->btnSure.get());
  Submit(At(go, "SecondConfirm/btn_return"));
  EXPECT_EQ(pages(), (Pages{true, false, false, false}));
  EXPECT_EQ(selected(), view->DefaultSelected.get());
  Submit(At(go, "Base/btn_disagree"));
  // The capture starts here, so the texts found come from the confirmation and not from the
  // earlier steps.
  engine::Console::Capture cap;
  Submit(view->btnSure.get());
  EXPECT_TRUE(Has(cap, "\"info\":\"refuse\""));
  EXPECT_TRUE(Has(cap, "QuitApp"));
  // Refusing stores nothing, not even a 0.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("privacy"));
}

TEST_F(PrivacyViewTest, ATextPageScrollsWithinItsTextAndBackReturns) {
  Submit(At(go, "Base/links/btn_text1"));
  EXPECT_EQ(pages(), (Pages{false, true, false, false}));
  EXPECT_TRUE(view->isBackPage());
  EXPECT_EQ(selected(), view->btnClose.get());
  EXPECT_TRUE(view->ItemValue[0]->gameObject()->activeSelf());
  EXPECT_FALSE(view->ItemValue[1]->gameObject()->activeSelf());
  // Needed for the next step: ten held frames must move the text by 200 without meeting its end.
  ASSERT_GT(view->maxY(), 200);  // the first agreement is longer than its viewport
  EXPECT_EQ(offset(), 0);

  Hold(DownArrow, 10);
  EXPECT_NEAR(offset(), 200, 1e-3f);
  // At 20 a frame, 400 frames ask for 8000 and the offset stops at maxY; the way back stops at
  // exactly 0.
  Hold(DownArrow, 400);
  EXPECT_NEAR(offset(), view->maxY(), 1e-3f);
  Hold(UpArrow, 400);
  EXPECT_EQ(offset(), 0);

  engine::Input::InjectKeyPress(Escape);
  Frames(2);
  EXPECT_EQ(pages(), (Pages{true, false, false, false}));
  EXPECT_FALSE(view->isBackPage());
}

TEST_F(PrivacyViewTest, AShortTextSitsAtItsNegativeEnd) {
  Submit(At(go, "Base/links/btn_text4"));
  ASSERT_LT(view->maxY(), 0);
  // maxY is below 0 for a text this short, and a single held frame puts the offset there instead
  // of leaving it at 0.
  Hold(DownArrow, 1);
  EXPECT_NEAR(offset(), view->maxY(), 1e-3f);
  Submit(view->btnClose.get());
  EXPECT_EQ(pages(), (Pages{true, false, false, false}));
}

TEST_F(PrivacyViewTest, OtherPageNumbersOnlySetTheBackFlag) {
  // No page opens for 5, yet the flag is set; -1 clears it.
  view->Show(5);
  EXPECT_EQ(pages(), (Pages{true, false, false, false}));
  EXPECT_TRUE(view->isBackPage());
  view->Show(-1);
  EXPECT_FALSE(view->isBackPage());
  view->OnCloseBtn();  // not on a text page: nothing
  EXPECT_EQ(pages(), (Pages{true, false, false, false}));
}

TEST_F(PrivacyViewTest, AcceptingStoresThePreferenceOnceAndEnds) {
  engine::Console::Capture cap;
  engine::Ref<GameObject> made(go);
  // Twice before the object goes at the end of the frame: one acceptance.
  view->OnClickOk();
  view->OnClickOk();
  Frames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(made);
  EXPECT_TRUE(Has(cap, "\"info\":\"agree\""));
  EXPECT_TRUE(Has(cap, "\"eveType\":2,\"pageid\":2"));
  // Saved: a restart finds it.
  engine::PlayerPrefs::Reload();
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("privacy"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("privacy"), 1);
}

TEST_F(PrivacyViewTest, TheAgreeButtonAccepts) {
  engine::Ref<GameObject> made(go);
  // The same acceptance through the focused button; the object is already gone when Submit
  // returns.
  Submit(view->DefaultSelected.get());
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(made);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("privacy"), 1);
}

}  // namespace
