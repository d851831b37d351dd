// The start-up sequence through the whole boot scene: the usage-log records of a first start as
// they leave, the two orders of the logo's end and the remote configuration, the skipped privacy
// step, and the analytics calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "foundation/data_log_manager_for_core.h"
#include "launcher_fixture.h"

using launcher_test::LauncherTest;

namespace {

// A usage-log record in short: "access <eveType>/<pageid>", "visit", "event <id>" or
// "imme <id> <info>".
std::string Describe(const std::string& body) {
  const auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) return "unreadable " + body;
  if (j.value("logType", "") == "access")
    return "access " + std::to_string(j.value("eveType", -1)) + "/" + std::to_string(j.value("pageid", -1));
  const std::string kind = j.value("log_type", "");
  if (kind == "visite") return "visit";
  if (kind == "event") return "event " + j.value("eventId", "");
  if (kind == "event_imme") return "imme " + j.value("eventId", "") + " " + j.value("info", "");
  return "other " + body;
}

constexpr const char* kSendPrefix = "Http Post Send: ";

}  // namespace

class StartUpTest : public LauncherTest {
 protected:
  // The records in the order the usage log sent them (its send lines), each as Describe gives it.
  std::vector<std::string> SentRecords() const {
    std::vector<std::string> out;
    for (auto& t : console.texts()) {
      if (t.rfind(kSendPrefix, 0) != 0) continue;
      const size_t body = t.find("  {");
      out.push_back(body == std::string::npos ? t : Describe(t.substr(body + 2)));
    }
    return out;
  }
  std::vector<std::string> ReceivedRecords() const {
    std::vector<std::string> out;
    for (auto& s : server.seen())
      if (s.method == "POST") out.push_back(Describe(s.body));
    return out;
  }
  void AcceptPrivacy() {
    ASSERT_TRUE(Until([] { return PrivacyView() != nullptr; }));
    Frames(2);
    engine::Input::InjectKeyPress(engine::KeyCode::Return);
    ASSERT_TRUE(Until([&] { return LogicRuns(); }));
  }
};

TEST_F(StartUpTest, AFirstStartSendsItsRecordsInOrderAndTheServerReceivesThem) {
  Boot();
  AcceptPrivacy();
  const std::vector<std::string> expected = {
      "imme vexa_start ",      "access 0/0",          "access 0/1",         "imme prevacy open",
      "access 0/2",            "imme prevacy agree",  "access 2/2",         "visit",
      "event app_start",       "event hotfix_update", "event check_version", "access 0/5",
      "event hotfix_update",   "access 1/5",
  };
  EXPECT_EQ(SentRecords(), expected);
  ASSERT_TRUE(Until([&] { return ReceivedRecords().size() >= expected.size(); }));
  std::vector<std::string> received = ReceivedRecords(), sorted = expected;
  std::sort(received.begin(), received.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(received, sorted);
  EXPECT_FALSE(DataLogManagerForCore::Ins()->IsLock());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("privacy"), 1);
}

TEST_F(StartUpTest, TheAnalyticsServiceSeesTheStepsAndTheKeyStaysOutOfTheLog) {
  Boot();
  AcceptPrivacy();
  using A = Analytics::Attributes;
  const std::vector<AnalyticsCall> expected = {
      {"Event", "hotfix_update", A{{"state", "ask"}}},
      {"SubmitPolicyGrantResult", "true", {}},
      {"Start", "desk", {}},
      {"SetLogEnabled", engine::Application::isDebugBuild() ? "true" : "false", {}},
      {"Event", "app_start", {}},
      {"Event", "check_version", A{{"state", "ask"}}},
      {"Event", "hotfix_update", A{{"state", "updated"}}},
  };
  EXPECT_EQ(AnalyticsCalls(), expected);
  const std::string key = AppConfig::APP_ID_FOR_QUARNEL;
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(DesktopAnalyticsInUse()->appKey(), key);
  for (auto& line : console.texts()) EXPECT_EQ(line.find(key), std::string::npos) << line;
  EXPECT_TRUE(Logged("Analytics start: desk"));
}

TEST_F(StartUpTest, AConfigurationBeforeTheLogoEndsShowsTheRegistrationAndWaitsForTheLogo) {
  Boot();
  const float start = engine::Time::time();
  ASSERT_TRUE(Until([&] { return Logged("LoadAppConfigFile: Loaded"); }));
  Frames(1);
  EXPECT_LT(engine::Time::time() - start, SViewLogo::kLogoSeconds);
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(Logo()->TxtShitingbei->text(), AppConfig::ICP_SERIES);
  EXPECT_EQ(PrivacyView(), nullptr);
  ASSERT_TRUE(Until([] { return PrivacyView() != nullptr; }));
  EXPECT_GE(engine::Time::time() - start, SViewLogo::kLogoSeconds);
}

TEST_F(StartUpTest, AConfigurationAfterTheLogoEndsRunsThePrivacyStepAtOnce) {
  CloseGate();
  Boot();
  const float start = engine::Time::time();
  ASSERT_TRUE(Until([&] { return engine::Time::time() - start > SViewLogo::kLogoSeconds + 0.5f; }));
  auto* loading = engine::GameObject::Find("Launcher/UI_LOGO")->GetComponentInChildren<SViewLoadingCoreWembra>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->TxtLoadingTips->text(), "正在检查更新...");
  EXPECT_EQ(PrivacyView(), nullptr);
  EXPECT_EQ(Logo()->TxtShitingbei->text(), "");
  OpenGate();
  ASSERT_TRUE(Until([&] { return Logged("LoadAppConfigFile: Loaded"); }));
  Frames(1);
  EXPECT_NE(PrivacyView(), nullptr);
}

struct SkipCase {
  const char* name;
  int channel;
  bool acceptedEarlier;
};

TEST_F(StartUpTest, APrivacyStepThatIsSkippedStillUnlocksTheLogAndStartsThePackageCheck) {
  for (const SkipCase& c : {SkipCase{"channel 1033", 1033, false}, SkipCase{"accepted earlier", 1000, true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AppConfig::CHANNEL_CODE = c.channel;
    if (c.acceptedEarlier) engine::PlayerPrefs::SetInt("privacy", 1);
    Boot();
    bool viewSeen = false;
    ASSERT_TRUE(Until([&] {
      viewSeen = viewSeen || PrivacyView() != nullptr;
      return LogicRuns();
    }));
    EXPECT_FALSE(viewSeen);
    EXPECT_FALSE(DataLogManagerForCore::Ins()->IsLock());
    EXPECT_FALSE(HasAnalytics("SubmitPolicyGrantResult"));
    EXPECT_TRUE(HasAnalytics("Start", "desk"));
    const auto sent = SentRecords();
    for (const char* absent : {"imme prevacy open", "access 0/2"})
      EXPECT_EQ(std::count(sent.begin(), sent.end(), absent), 0) << absent;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "access 0/5"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "access 1/5"), 1);
  }
}
