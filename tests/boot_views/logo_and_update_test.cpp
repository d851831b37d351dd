/*
 * Checks two start-up screens: the logo with its registration line, and the notice that asks for
 * an update. The logo view is put together by hand and runs by time: after about four seconds it
 * calls its handlers and destroys the logo. The notice comes from its template and runs by input:
 * Show picks panel, focus and callback, and the buttons report to an analytics hook, then close
 * the notice or ask to quit. The settings, the hook and the log queue are shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "boot/boot_templates.h"
#include "boot/s_view_logo.h"
#include "boot/s_view_update.h"
#include "boot_views_fixture.h"
#include "engine/core/console.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"

using boot_views_test::At;
using boot_views_test::BootViewsTest;
using boot_views_test::Frames;
using boot_views_test::Hold;
using engine::GameObject;

namespace {

class LogoTest : public BootViewsTest {
 protected:
  // Saves the two static settings before a test changes them; TearDown puts them back, as later
  // tests in the process would read the same ones.
  void SetUp() override {
    BootViewsTest::SetUp();
    savedIcp = AppConfig::ICP_SERIES;
    savedCode = AppConfig::CODE_SHITINGBEI;
    GameObject* root = boot_ui::Stretched("LogoView", uiLogo->transform());
    GameObject* logo = boot_ui::Stretched("Logo", root->transform());
    boot_ui::Panel(logo, engine::Color::White());
    // The registration line sits in a row that sizes itself to the line.
    row = boot_ui::Node("Registration", root->transform(), {0, -480}, {10, 40});
    row->AddComponent<engine::HorizontalLayoutGroup>()->set_childControlWidth(true);
    row->AddComponent<engine::ContentSizeFitter>()->set_horizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    GameObject* line = boot_ui::Node("Line", row->transform(), {}, {10, 40});
    auto* text = boot_ui::Label(line, "placeholder", 24);
    text->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);
    view = root->AddComponent<SViewLogo>();
    view->objLogo = logo;
    view->TxtShitingbei = text;
  }
  void TearDown() override {
    AppConfig::ICP_SERIES = savedIcp;
    AppConfig::CODE_SHITINGBEI = savedCode;
    BootViewsTest::TearDown();
  }
  std::string savedIcp, savedCode;
  GameObject* row = nullptr;
  SViewLogo* view = nullptr;
};

TEST_F(LogoTest, TheLogoEndsAfterItsTimeOnce) {
  int calls = 0;
  view->ActionVedioEnding.Add([&] { ++calls; });
  view->ActionVedioEnding.Add([&] { ++calls; });
  engine::Ref<GameObject> logo(view->objLogo.get());
  const float start = engine::Time::time();
  while (engine::Time::time() - start < 4.0f) Frames(1);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logo);
  // The clock has just reached 4 s with nothing called; within the next two frames both handlers
  // must run, once each.
  Frames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(logo);
  // Added too late: never runs.
  view->ActionVedioEnding.Add([&] { calls += 10; });
  // The late handler adds 10, so a wrong run of it would give 12, while a repeat of the first two
  // would give 4.
  Frames(60);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(view->gameObject()->alive());
}

TEST_F(LogoTest, WithoutTheConfigurationTheLineStaysEmpty) {
  Frames(3);
  // The label was built with the text "placeholder", so an empty text means the view itself
  // cleared it.
  EXPECT_EQ(view->TxtShitingbei->text(), "");
}

// A code that is empty or "0" is left out; otherwise four spaces join it to the registration.
TEST_F(LogoTest, TheLineShowsTheRegistrationAndAMeaningfulCode) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"京ICP备12345678号", "", "京ICP备12345678号"},
      {"京ICP备12345678号", "0", "京ICP备12345678号"},
      {"京ICP备12345678号", "京公网安备11010502030143号", "京ICP备12345678号    京公网安备11010502030143号"},
  };
  Frames(1);
  float lastWidth = 0;
  for (auto& [icp, code, line] : cases) {
    SCOPED_TRACE(code);
    AppConfig::ICP_SERIES = icp;
    AppConfig::CODE_SHITINGBEI = code;
    // The checks below run without a frame in between, so they see the text and the row width as
    // this call leaves them.
    view->UpdateAppConfig();
    EXPECT_EQ(view->TxtShitingbei->text(), line);
    // The row follows the text at once.
    const float width = boot_ui::RectOf(row)->rect().width;
    EXPECT_NEAR(width, view->TxtShitingbei->preferredWidth(), 1.0f);
    EXPECT_GE(width, lastWidth);
    lastWidth = width;
  }
}

class UpdateNoticeTest : public BootViewsTest {
 protected:
  void SetUp() override {
    BootViewsTest::SetUp();
    // Records each report as one text: id "check_version", key "state" and value "open" become
    // "check_version state=open".
    SViewUpdate::Analytics = [this](const std::string& id, const std::string& key, const std::string& value) {
      events_.push_back(id + " " + key + "=" + value);
    };
    go = Make("UI/ViewVersionUpdate");
    notice = go->GetComponent<SViewUpdate>();
  }
  // The queue belongs to a singleton; the exact counts in the tests hold only if it is empty when
  // a test starts.
  static size_t waitingLogs() { return DataLogManagerForCore::Ins()->WaitingCount(); }

  std::vector<std::string> events_;
  GameObject* go = nullptr;
  SViewUpdate* notice = nullptr;
};

TEST_F(UpdateNoticeTest, TooLowOpensTheQuitPanelWithItsQuitFocused) {
  notice->Show(true, nullptr);
  EXPECT_TRUE(notice->low->activeSelf());
  EXPECT_FALSE(notice->update->activeSelf());
  EXPECT_EQ(selected(), notice->btn_quit2.get());
  EXPECT_EQ(events_, std::vector<std::string>{"check_version state=open"});
  EXPECT_EQ(waitingLogs(), 1u);  // the usage log waits for the privacy step
  Frames(20);
  EXPECT_TRUE(go->alive());
}

TEST_F(UpdateNoticeTest, ASecondShowSwitchesPanelAndCallback) {
  int calls = 0;
  engine::Ref<GameObject> made(go);
  notice->Show(true, nullptr);
  // The second Show replaces the first: other panel, other focus, other callback. It reports an
  // opening again, so with the final continue there are three reports and three waiting logs.
  notice->Show(false, [&] { ++calls; });
  EXPECT_FALSE(notice->low->activeSelf());
  EXPECT_TRUE(notice->update->activeSelf());
  EXPECT_EQ(selected(), notice->btn_quit.get());
  Submit(notice->btn_go.get());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(made);
  EXPECT_EQ(events_, (std::vector<std::string>{"check_version state=open", "check_version state=open",
                                               "check_version state=continue"}));
  EXPECT_EQ(waitingLogs(), 3u);
}

TEST_F(UpdateNoticeTest, ContinueWithoutACallbackOnlyCloses) {
  notice->Show(false, nullptr);
  engine::Ref<GameObject> alive(go);
  Submit(notice->btn_go.get());
  EXPECT_FALSE(alive);
}

TEST_F(UpdateNoticeTest, QuitAsksTheAndroidPartAndTheNoticeStays) {
  // One notice serves both rounds, since quitting leaves it open; the events are cleared so that
  // each round sees its own two.
  for (bool tooLow : {true, false}) {
    SCOPED_TRACE(tooLow);
    events_.clear();
    notice->Show(tooLow, nullptr);
    engine::Console::Capture cap;
    Submit(tooLow ? notice->btn_quit2.get() : notice->btn_quit.get());
    EXPECT_EQ(events_, (std::vector<std::string>{"check_version state=open", "check_version state=quit"}));
    bool asked = false;
    for (auto& t : cap.texts())
      if (t.find("QuitApp") != std::string::npos) asked = true;
    EXPECT_TRUE(asked);
    EXPECT_TRUE(go->alive());
  }
}

}  // namespace
