// A first start from the logo to the sample logic: the usage-log records as the backend received
// them, the loading bar's steps, the agreement accepted with the remote's OK, the hand-over with a
// message that waited for the logic; then a second start on the same data folder (the consent and
// the package kept) and the channels that skip the agreement.
#include "tests/boot_e2e/start_up/boot_fixture.h"

namespace boot_e2e {
namespace {

namespace KeyCode = engine::KeyCode;

class FirstStartTest : public BootTest {};

TEST_F(FirstStartTest, FromTheLogoThroughTheAgreementToTheSampleLogic) {
  // The platform information fails nine times (each retried after a 1 s countdown), so the logo
  // ends first and the bar waits at its first step.
  ASSERT_EQ(backend().SetBehaviour({{"platform_faults", std::vector<std::string>(9, "code")}}), 200);
  Boot();
  ASSERT_TRUE(Until([] { return LoadingView() && LoadingView()->TxtLoadingTips->text() == "正在检查更新..."; }));
  Wait(1.5);
  EXPECT_NEAR(LoadingShare(), 0.19f, 0.005f);
  EXPECT_EQ(PrivacyView(), nullptr);
  EXPECT_FALSE(ReconnectDialogOpen());

  ASSERT_TRUE(Until([] { return PrivacyView() != nullptr; }));
  EXPECT_EQ(backend().Records("api").size(), 10u);
  Wait(1.5);
  EXPECT_NEAR(LoadingShare(), 0.24f, 0.005f);

  // The package cannot be had at first: the boot waits at the dialog with the bar at its third step.
  ASSERT_EQ(backend().SetBehaviour({{"package", "status"}}), 200);
  Press(KeyCode::Return);
  EXPECT_EQ(PrivacyView(), nullptr);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ViewPrivacyProtocol::kPreferenceKey), 1);
  ASSERT_TRUE(Until([] { return ReconnectDialogOpen(); }));
  Wait(1.5);
  EXPECT_NEAR(LoadingShare(), 0.29f, 0.005f);

  // Messages of the Android part before the logic runs wait for it.
  AndroidPart::SendMessage("Launcher", "OnPay", "order-7");
  AndroidPart::SendMessage("Launcher", "OnWxLogin", "wx-code-5150");
  Wait(0.2);
  EXPECT_TRUE(Logged("OnPay: order-7"));
  EXPECT_TRUE(Logged("wx_login: <12 characters>"));
  EXPECT_FALSE(LogicStarted());

  // "重连" has the focus: OK downloads again, and the logic takes over.
  ASSERT_EQ(backend().SetBehaviour({{"package", "ok"}}), 200);
  Press(KeyCode::Return);
  ASSERT_TRUE(Until([&] { return Logged("HotFix_Project.Main loading finished"); }))
      << ::testing::PrintToString(console.texts());
  EXPECT_FALSE(ReconnectDialogOpen());
  EXPECT_EQ(LoadingView(), nullptr);
  const int start = Index(R"(HotFix_Project.Main Start [1,"coin",10])");
  const int gameStart = Index("HotFix_Project.Main GameStart");
  const int pay = Index("HotFix_Project.Main Msg pay order-7");
  const int login = Index("HotFix_Project.Main Msg wx_login <12 characters>");
  EXPECT_GE(start, 0);
  EXPECT_GT(gameStart, start);
  EXPECT_GT(pay, gameStart);
  EXPECT_GT(login, pay);
  // The logic's own channel: the service's greeting decoded by the form the logic gave.
  ASSERT_TRUE(Until([&] { return Logged("HotFix_Project.Main ws 1 quorvella backend"); }));

  const std::vector<std::string> firstStart = {
      "imme vexa_start ",    "access 0/0",         "access 0/1",          "imme prevacy open",
      "access 0/2",          "imme prevacy agree", "access 2/2",          "visit",
      "event app_start",     "event hotfix_update", "event check_version", "access 0/5",
      "event hotfix_update", "access 1/5",
  };
  ASSERT_TRUE(Until([&] { return ReceivedRecords().size() >= firstStart.size(); }));
  EXPECT_EQ(Sorted(ReceivedRecords()), Sorted(firstStart));
  for (auto& r : backend().Records("usage")) EXPECT_EQ(r["path"], "/logServer/log/ai/" + AppConfig::PROJECT_NAME_LOG);

  // The consent went to the analytics service, which was started with its key.
  auto& analytics = *DesktopAnalyticsInUse();
  EXPECT_EQ(analytics.appKey(), engine::Settings::Get("analytics_app_key"));
  EXPECT_EQ(std::count_if(analytics.calls().begin(), analytics.calls().end(),
                          [](const AnalyticsCall& c) { return c.op == "SubmitPolicyGrantResult"; }),
            1);

  // The package and "ver.txt" are in place; the logic runs frame after frame without an error.
  EXPECT_EQ(loopback::ReadAll((BundleFolder() / "hotfix" / "hotfix").string()), loopback::ReadAll(PackageFile()));
  EXPECT_EQ(loopback::ReadAll((BundleFolder() / "ver.txt").string()),
            "hotfix/hotfix_" + PackageVersion() + ".zip\nab/assets_1.txt\n");
  EXPECT_FALSE(AndroidPart::QuitAsked());
  ExpectNoSecretLogged({"wx-code-5150"});
  console.clear();
  Wait(1);
  EXPECT_TRUE(console.texts(engine::LogType::Error).empty()) << console.texts(engine::LogType::Error)[0];
}

// A second start finds the consent and the package of the first: no agreement, no download. On
// channel 104 the remote's Home key then quits: the logic hears it, the Android part is asked and
// the WebSocket channel closes.
TEST_F(FirstStartTest, ASecondStartKeepsTheConsentAndThePackageAndHomeQuitsOnChannel104) {
  Boot();
  ASSERT_TRUE(Until([] { return PrivacyView() != nullptr; }));
  Press(KeyCode::Return);
  ASSERT_TRUE(Until([&] { return LogicStarted(); }));

  Restart();
  AndroidPart::SetBuildConfig("CHANNEL", "104");
  Boot();
  ASSERT_TRUE(Until([&] { return Logged("HotFix_Project.Main ws 1 quorvella backend"); }));
  EXPECT_TRUE(Logged("VerHotFix: No Update"));
  EXPECT_FALSE(PackageRequested());
  EXPECT_FALSE(Logged("HotFix_Project.Main Quit"));
  const std::vector<std::string> secondStart = {
      "imme vexa_start ", "access 0/0",          "access 0/1", "visit",
      "event app_start",  "event hotfix_update", "event check_version", "access 0/5",
      "event hotfix_update", "access 1/5",
  };
  ASSERT_TRUE(Until([&] { return ReceivedRecords().size() >= secondStart.size(); }));
  EXPECT_EQ(Sorted(ReceivedRecords()), Sorted(secondStart));

  Press(KeyCode::Home);
  EXPECT_TRUE(Logged("HotFix_Project.Main Quit"));
  EXPECT_TRUE(AndroidPart::QuitAsked());
  ASSERT_TRUE(Until([] {
    auto ws = backend().Records("ws");
    return !ws.empty() && ws.back()["event"] == "close";
  }));
  ExpectNoSecretLogged();
}

// Channel 1033 boxes come with the agreement accepted: no view and no consent record, but the log is
// unlocked and the package check runs.
TEST_F(FirstStartTest, Channel1033SkipsTheAgreement) {
  AndroidPart::SetBuildConfig("CHANNEL", "1033");
  Boot();
  ASSERT_TRUE(Until([&] { return LogicStarted(); }));
  EXPECT_TRUE(PackageRequested());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(ViewPrivacyProtocol::kPreferenceKey));
  for (auto& c : DesktopAnalyticsInUse()->calls()) EXPECT_NE(c.op, "SubmitPolicyGrantResult");
  ASSERT_TRUE(Until([&] { return ReceivedRecords().size() >= 10; }));
  const std::vector<std::string> records = ReceivedRecords();
  for (auto& r : records) EXPECT_EQ(r.find("prevacy"), std::string::npos) << r;
  EXPECT_NE(std::find(records.begin(), records.end(), "visit"), records.end());
}

}  // namespace
}  // namespace boot_e2e
