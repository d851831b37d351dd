#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/script_bindings_boot_flow.h"
#include "boot_flow_fixture.h"
#include "engine/core/settings.h"
#include "tests/support/script_domain.h"

namespace {

// The logic starts both steps through the two singletons' handles.
class BootFlowScriptTest : public boot_flow_test::BootFlowTest {
 protected:
  void SetUp() override {
    BootFlowTest::SetUp();
    script = std::make_unique<test_support::ScriptDomain>();
    RegisterBootFlowTypes(script->domain());
  }
  void TearDown() override {
    script.reset();
    BootFlowTest::TearDown();
  }
  std::unique_ptr<test_support::ScriptDomain> script;
};

TEST_F(BootFlowScriptTest, TheLogicRunsBothSteps) {
  engine::Settings::Set("request_sign_key", "test-sign-key");
  AppConfig::testBaseUrl = peer.url("/ai_api");
  peer.Answer("/ai_api/platform/info", R"({"channelName": "from-script"})");
  script->Run(R"(
    config, checked = 0, 0
    UpdateManager.Instance:TestApp(GameObject.Find('Launcher/UI_LOGO').transform, function() config = config + 1 end)
    TestHotfixVersion.Instance:Test(function() checked = checked + 1 end)
  )");
  EXPECT_EQ(script->Eval("checked"), "1");  // bundles do not come from the data folder here
  ASSERT_TRUE(RunUntil([&] { return script->Eval("config") == "1"; }));
  EXPECT_EQ(AppConfig::APP_CHANNEL_NAME, "from-script");
}

}  // namespace
