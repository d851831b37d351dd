/*
 * Runs script code against the text widgets and checks the outcome both in the script, through
 * Eval, and on the C++ objects it touched. Each test gets its own script domain with the widget
 * types registered, on top of the fixture's scene. Script globals carry values from one Run to the
 * next within a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/script/script_exception.h"
#include "foundation/app_config.h"
#include "foundation/data_manager.h"
#include "tests/support/script_domain.h"
#include "text_widgets_fixture.h"
#include "widgets/localized_text.h"
#include "widgets/script_bindings_text.h"
#include "widgets/ui_button_switch.h"

using engine::GameObject;

namespace {

class TextScriptTest : public text_widgets_test::TextWidgetsTest {
 protected:
  void SetUp() override {
    TextWidgetsTest::SetUp();
    script = std::make_unique<test_support::ScriptDomain>();
    RegisterWidgetTextTypes(script->domain());
  }
  void TearDown() override {
    // The reverse order of SetUp: the domain goes before the fixture takes down the scene that the
    // script's handles refer to.
    script.reset();
    TextWidgetsTest::TearDown();
  }
  void Run(const std::string& code) { script->Run(code); }
  std::string Eval(const std::string& expr) { return script->Eval(expr); }
  std::unique_ptr<test_support::ScriptDomain> script;
};

TEST_F(TextScriptTest, EveryWidgetIsAComponentTypeTheLogicCanAdd) {
  for (const char* name :
       {"UITextBestfit", "UnderLineText", "LocalizedText", "UIButtonSwitch", "DragItemIcon", "FrameUtils"}) {
    SCOPED_TRACE(name);
    Run(std::string("__c = GameObject.Create('Host'):AddComponent('") + name + "')");
    EXPECT_EQ(Eval("__c ~= nil"), "true");
  }
  // QRCodeUtils is only looked up as a type, as its function is called without an instance.
  EXPECT_TRUE(script->domain().types().Has("QRCodeUtils"));
}

TEST_F(TextScriptTest, ALocalisedLabelTakesIdsTextsAndNil) {
  AppConfig::LanguagePath = "CN";
  DataManager::Instance().UpdateLocalized("CN", R"({"3": "三"})");
  Label("Label", "x");
  Run("l = GameObject.Find('Label'):AddComponent('LocalizedText'); l:SetText(3)");
  auto* l = GameObject::Find("Label")->GetComponent<LocalizedText>();
  EXPECT_EQ(l->label->text(), "三");
  EXPECT_EQ(Eval("l.Text_Id"), "3");
  Run("l:SetText('plain')");
  EXPECT_EQ(l->label->text(), "plain");
  Run("l:SetText(nil)");
  EXPECT_EQ(l->label->text(), "");
  // A table is neither an id, a text nor nil, and the error reaches C++ as a ScriptException.
  EXPECT_THROW(Run("l:SetText({})"), engine::ScriptException);
}

TEST_F(TextScriptTest, ASwitchIsDrivenFromTheScript) {
  Run(R"(
    sw = GameObject.Create('Switch'):AddComponent('UIButtonSwitch')
    sw.OffSetX = 12
    sw.Circle = GameObject.Create('Knob').transform
    count = 0
    sw.ActionOnValueChange = function() count = count + 1 end
    sw:OnClick()
  )");
  EXPECT_EQ(Eval("sw.IsOn"), "true");
  EXPECT_EQ(Eval("count"), "1");
  EXPECT_EQ(GameObject::Find("Knob")->transform()->localPosition().x, 12);
  // A plain assignment runs the callback as a click does, so the count goes from 1 to 2.
  Run("sw.IsOn = false");
  EXPECT_EQ(Eval("count"), "2");
}

TEST_F(TextScriptTest, AQRImageIsATextureHandleOrNil) {
  Run("tex = QRCodeUtils.GenerateQRImage('hello', 64, 48)");
  EXPECT_EQ(Eval("tex.width"), "64");
  EXPECT_EQ(Eval("tex.height"), "48");
  Run("none = QRCodeUtils.GenerateQRImage('', 64, 64)");
  EXPECT_EQ(Eval("none"), "nil");
  lua_State* L = script->domain().state();
  lua_getglobal(L, "tex");
  // The shared_ptr holds the texture by itself, so the stack slot can be popped before tex is
  // used.
  std::shared_ptr<engine::Texture2D> tex = ScriptTexture(L, -1);
  lua_pop(L, 1);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 64);
}

}  // namespace
