#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/script_bindings_boot_flow.h"
#include "boot_flow_fixture.h"
#include "engine/core/settings.h"
#include "engine/script/app_domain.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/delegate_convertors.h"

namespace {

// The logic starts both steps through the two singletons' handles.
class BootFlowScriptTest : public boot_flow_test::BootFlowTest {
 protected:
  void SetUp() override {
    BootFlowTest::SetUp();
    domain = std::make_unique<engine::AppDomain>();
    engine::RegisterEngineShapes(domain->shapes());
    engine::RegisterEngineConvertors(domain->convertors());
    engine::RegisterEngineTypes(*domain);
    RegisterBootFlowTypes(*domain);
  }
  void TearDown() override {
    domain.reset();
    BootFlowTest::TearDown();
  }
  void Run(const std::string& code) { domain->DoString(code, "=test"); }
  std::string Global(const char* name) {
    lua_State* L = domain->state();
    lua_getglobal(L, name);
    std::string s = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return s;
  }
  std::unique_ptr<engine::AppDomain> domain;
};

TEST_F(BootFlowScriptTest, TheLogicRunsBothSteps) {
  engine::Settings::Set("request_sign_key", "test-sign-key");
  AppConfig::testBaseUrl = peer.url("/ai_api");
  peer.Answer("/ai_api/platform/info", R"({"channelName": "from-script"})");
  Run(R"(
    config, checked = 0, 0
    UpdateManager.Instance:TestApp(GameObject.Find('Launcher/UI_LOGO').transform, function() config = config + 1 end)
    TestHotfixVersion.Instance:Test(function() checked = checked + 1 end)
  )");
  EXPECT_EQ(Global("checked"), "1");  // bundles do not come from the data folder here
  ASSERT_TRUE(RunUntil([&] { return Global("config") == "1"; }));
  EXPECT_EQ(AppConfig::APP_CHANNEL_NAME, "from-script");
}

}  // namespace
