// The remote configuration step against the local backend: the platform information through the
// signed request, failed attempts retried on the timer service's 1 s countdowns (stepped by the
// manual clock), and the configuration the backend gave in place when the step calls back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend_fixture.h"
#include "boot/update_manager.h"
#include "foundation/app_config.h"
#include "foundation/time_manager.h"

namespace {

using namespace boot_e2e;

class RemoteConfigurationTest : public LocalBackendTest {
 protected:
  void SetUp() override {
    LocalBackendTest::SetUp();
    // The launcher ticks the timer service after each frame; here the stepping does.
    net_.between = [] {
      WebRequest::WaitForActivity(20);
      TimeManager::Tick();
    };
  }
};

TEST_F(RemoteConfigurationTest, NineFailedAttemptsThenTheBackendsConfiguration) {
  struct Case {
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {{{}}, {std::vector<std::string>(9, "code")}};
  for (auto& c : cases) {
    backend().Reset();
    ASSERT_EQ(backend().SetBehaviour({{"platform_faults", c.faults}}), 200);
    int called = 0;
    UpdateManager::Instance().TestApp(nullptr, [&] { ++called; });
    ASSERT_TRUE(test_support::StepUntil([&] { return called > 0; }, net_)) << c.faults.size();
    test_support::StepFor(std::chrono::milliseconds(100), net_);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(backend().Records("api").size(), c.faults.size() + 1);
    EXPECT_EQ(AppConfig::APP_CHANNEL_NAME, "quorvella-dev");
    EXPECT_EQ(AppConfig::VerHotfix, PackageVersion());
    EXPECT_EQ(AppConfig::APP_ASSETS_URL, backend().AssetUrl());
    EXPECT_EQ(AppConfig::APP_LOG_URL, backend().HttpsRoot());
    test_support::FreshEngine();
    AppConfig::ResetToDefaults();
  }
}

}  // namespace
