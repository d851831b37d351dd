/*
 * Drives the focus components from script code, on the same scene fixture that the C++ focus tests
 * use. A test makes its objects in C++, and a script chunk then finds them by name, adds or calls
 * components and sets callbacks. Results are checked from both sides: Eval returns script values
 * as text, and State() reads the scene. Script globals such as seen and tab outlive the Run that
 * set them, so later Eval calls in the same test can read them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/script/app_domain.h"
#include "engine/script/engine_bindings.h"
#include "tests/support/script_domain.h"
#include "focus_fixture.h"
#include "widgets/s_mono_for_selectable.h"
#include "widgets/s_mono_select.h"
#include "widgets/script_bindings_focus.h"

namespace focus_test {
namespace {

class FocusScriptTest : public FocusTest {
 protected:
  void SetUp() override {
    FocusTest::SetUp();
    script = std::make_unique<test_support::ScriptDomain>();
    domain = &script->domain();
    // Has to come before any script runs, since the chunks refer to the focus classes by name.
    RegisterWidgetFocusTypes(*domain);
  }
  void TearDown() override {
    // This pointer leads into the object that script owns, so it is cleared first. The domain then
    // goes while the engine beneath it is still up.
    domain = nullptr;
    script.reset();
    FocusTest::TearDown();
  }
  void Run(const std::string& code) { script->Run(code); }
  std::string Eval(const std::string& expr) { return script->Eval(expr); }
  std::unique_ptr<test_support::ScriptDomain> script;
  engine::AppDomain* domain = nullptr;
};

TEST_F(FocusScriptTest, EveryFocusClassIsAComponentTypeTheLogicCanAdd) {
  for (const char* name : {"UISelectInterfacce", "UISelectBase", "ButtonBase", "SMonoForSelectable", "SMonoSelect"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(domain->types().Has(name));
    Run(std::string("__c = GameObject.Create('Host'):AddComponent('") + name + "')");
    EXPECT_EQ(Eval("__c ~= nil"), "true");
    EXPECT_EQ(Eval("__c.gameObject.name"), "Host");
  }
}

TEST_F(FocusScriptTest, TheLogicBuildsAGroupAndMovesFocus) {
  Item a = MakeItem("A", Kind::Group, 600, 500);
  Item b = MakeItem("B", Kind::Button, 1200, 500);
  Frame();
  Run(R"(
    seen = {}
    tab = GameObject.Find('A'):GetComponent('UISelectBase')
    tab.actionOnSelect = function() seen[#seen + 1] = 'tab+' end
    tab.actionUnSelect = function() seen[#seen + 1] = 'tab-' end
    tab:OnSelect()
    ok = GameObject.Find('B'):GetComponent('ButtonBase')
    ok.strAudioClipName = nil
    ok.IsScaleForSelect = false
    ok:OnSelect()
  )");
  EXPECT_EQ(Eval("tab.objSelect.name"), "A_Choice");
  EXPECT_EQ(Eval("tab.isHideCursor"), "false");
  EXPECT_EQ(Eval("tab.SelectTrans.gameObject.name"), "A_Select");
  // Both highlights are on because the two OnSelect calls bypass the event system, so nothing
  // deselected A. The group call marks A without making it current; the button call takes the
  // cursor.
  EXPECT_EQ(State(), "hl=AB mark=A cursor=on@B~ cur=B scale=- es=-");
  EXPECT_EQ(Eval("UISelectInterfacce.CursorTrans.gameObject.name"), "Cursor");
  Run("ok:OnDeselect(); tab:OnDeselect()");
  EXPECT_EQ(State(), "hl=- mark=- cursor=off@B~ cur=- scale=- es=-");
  // No "tab+": the group's OnSelect without event data does not run actionOnSelect, while its
  // OnDeselect does run actionUnSelect.
  EXPECT_EQ(Eval("table.concat(seen, ' ')"), "tab-");
  EXPECT_EQ(Eval("ok.strAudioClipName == nil"), "true");
}

TEST_F(FocusScriptTest, TheLogicReadsAndSetsTheSharedStatics) {
  Item a = MakeItem("A", Kind::Plain, 600, 500);
  Frame();
  eventSystem->SetSelectedGameObject(a.go);
  eventSystem->SetSelectedGameObject(nullptr);
  EXPECT_EQ(Eval("UISelectInterfacce.PreSelectedObj.name"), "A");
  Run("UISelectInterfacce.PreDoneTime = 12.5");
  EXPECT_FLOAT_EQ(UISelectInterfacce::PreDoneTime, 12.5f);
  // Set through one class and read through the other, which shows that both names reach the same
  // static.
  EXPECT_EQ(Eval("UISelectBase.PreDoneTime"), "12.5");
}

TEST_F(FocusScriptTest, TheLogicHooksSelectAndDeselect) {
  GameObject* s = GameObject::CreateWith<RectTransform>("S", canvas->transform());
  GameObject* m = GameObject::CreateWith<RectTransform>("M", canvas->transform());
  Run(R"(
    seen = {}
    local s = GameObject.Find('S'):AddComponent('SMonoForSelectable')
    s.OnMonoSelect = function() seen[#seen + 1] = 's+' end
    s.OnMonoDeselect = function() seen[#seen + 1] = 's-' end
    local m = GameObject.Find('M'):AddComponent('SMonoSelect')
    m.OoMonoSelect = function() seen[#seen + 1] = 'OoMonoSelect' end
    m.OoMonoDeselect = function() seen[#seen + 1] = 'OoMonoDeselect' end
    m.OnMonoDisable = function() seen[#seen + 1] = 'off' end
  )");
  Frame();
  eventSystem->SetSelectedGameObject(s);
  eventSystem->SetSelectedGameObject(m);
  eventSystem->SetSelectedGameObject(nullptr);
  m->SetActive(false);
  EXPECT_EQ(Eval("table.concat(seen, ' ')"), "s+ s- OoMonoDeselect OoMonoSelect off");
}

}  // namespace
}  // namespace focus_test
