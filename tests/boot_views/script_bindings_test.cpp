/*
 * Checks that scripts can use the start-up screens: each is known to the script domain by name,
 * and calls, callbacks and destruction pass between script and C++. The fixture joins the script
 * environment with the boot scene and registers the view types before a test runs its script.
 * Results are kept in script globals, since Eval reads them in a later call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/s_view_loading_core_wembra.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/script_bindings_views.h"
#include "boot_views_fixture.h"
#include "tests/engine_script/script_fixture.h"

using boot_views_test::Frames;
using engine::GameObject;

namespace {

class ViewScriptTest : public script_test::ScriptTest, public boot_views_test::BootScene {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Build();
    RegisterBootViewTypes(*domain);
  }
};

TEST_F(ViewScriptTest, EveryScreenIsAComponentTypeTheLogicKnows) {
  for (const char* name : {"SViewLoadingCore", "SViewLoadingCoreWembra", "SViewSecondConfirmCore", "SViewLogo",
                           "SViewUpdate", "ViewPrivacyProtocol"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(domain->types().Has(name));
    // Adds the bare component to a new object without filling its fields; that must work too.
    Run(std::string("__c = GameObject.Create('Host'):AddComponent('") + name + "')");
    EXPECT_EQ(Eval("__c ~= nil"), "true");
  }
}

TEST_F(ViewScriptTest, TheLogicDrivesTheLoadingView) {
  GameObject* go = Make("UI/ViewLoadingWembra");
  go->set_name("Loading");
  Run(R"(
    done = 0
    view = GameObject.Find('Loading'):GetComponent('SViewLoadingCoreWembra')
    same = view:Show(function() done = done + 1 end):SetLoadingTips('正在加载') == view
    view:SetProgress(10, 10, 0)
  )");
  EXPECT_EQ(Eval("same"), "true");
  EXPECT_EQ(go->GetComponent<SViewLoadingCoreWembra>()->TxtLoadingTips->text(), "正在加载");
  // The fill time is 0, but Show sets a minimum time, which these frames outlast.
  Frames(40);
  EXPECT_EQ(Eval("done"), "1");
  // The script variable still refers to the view; isnil tells that its object is gone.
  EXPECT_EQ(Eval("isnil(view)"), "true");
}

TEST_F(ViewScriptTest, TheLogicAsksThroughTheConfirmDialog) {
  Run(R"(
    answer = 'none'
    SViewSecondConfirmCore.ShowTips('是否重试？', function() answer = 'ok' end, function() answer = 'cancel' end,
                                    SECOND_CONFIRM_TYPE_CORE.OK, '提示', '确定', '取消', true)
  )");
  SViewSecondConfirmCore* dialog = SViewSecondConfirmCore::Current();
  ASSERT_NE(dialog, nullptr);
  // The OK type shows no cancel button, though a cancel callback and label were given.
  EXPECT_FALSE(dialog->BtnCancel->activeSelf());
  Submit(dialog->BtnSure.get());
  EXPECT_EQ(Eval("answer"), "ok");
  EXPECT_EQ(SViewSecondConfirmCore::Current(), nullptr);
}

}  // namespace
