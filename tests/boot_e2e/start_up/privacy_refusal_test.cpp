// The agreement refused with the remote: by the back key (whose first press on the base page only
// opens the tip page) or by "不同意" and the confirmation. Either way the refusal reaches the backend,
// the Android part is asked to quit, and nothing is stored or loaded.
#include "tests/boot_e2e/start_up/boot_fixture.h"

namespace boot_e2e {
namespace {

namespace KeyCode = engine::KeyCode;

class PrivacyRefusalTest : public BootTest {};

TEST_F(PrivacyRefusalTest, ARefusalAsksTheAndroidPartToQuit) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // pressed on the base page, one after another
    engine::Ref<engine::GameObject> ViewPrivacyProtocol::*askingPage;  // open before the last press
  };
  const std::vector<Case> cases = {
      {"back key twice", {KeyCode::Escape, KeyCode::Escape}, &ViewPrivacyProtocol::viewSecondTip},
      {"disagree, then leave", {KeyCode::LeftArrow, KeyCode::Return, KeyCode::Return}, &ViewPrivacyProtocol::viewSecondConfirm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Boot();
    ASSERT_TRUE(Until([] { return PrivacyView() != nullptr; }));
    ViewPrivacyProtocol* view = PrivacyView();
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) Press(c.keys[i]);
    // The page that asks once more is open; nothing has been refused yet.
    EXPECT_TRUE((view->*c.askingPage)->activeInHierarchy());
    EXPECT_FALSE(view->viewBase->activeInHierarchy());
    EXPECT_FALSE(AndroidPart::QuitAsked());

    Press(c.keys.back());
    EXPECT_TRUE(AndroidPart::QuitAsked());
    const std::vector<std::string> refused = {"imme vexa_start ", "access 0/0", "access 0/1", "imme prevacy open",
                                              "access 0/2",       "imme prevacy refuse", "access 1/2"};
    ASSERT_TRUE(Until([&] { return ReceivedRecords().size() >= refused.size(); }))
        << ::testing::PrintToString(ReceivedRecords()) << ::testing::PrintToString(console.texts());
    Wait(0.5);
    EXPECT_EQ(Sorted(ReceivedRecords()), Sorted(refused));
    // The view stays until the process ends; nothing else of the boot follows.
    EXPECT_EQ(PrivacyView(), view);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(ViewPrivacyProtocol::kPreferenceKey));
    EXPECT_FALSE(PackageRequested());
    EXPECT_FALSE(LogicStarted());
    ExpectNoSecretLogged();
  }
}

}  // namespace
}  // namespace boot_e2e
