/*
 * Runs Lua snippets against the effect widgets and checks from C++ what they did, then checks C++
 * state from Lua in turn. The fixture puts a script domain on top of the engine fixture and
 * registers the widget types in it, which has to happen before a snippet can add them by name.
 * Snippets leave their results in Lua globals, which later Run and Eval calls of the same test
 * read. The C++ side finds the same objects through GameObject::Find by the names the snippets
 * gave them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects_fixture.h"
#include "engine/assets/skeleton_animation.h"
#include "engine/script/app_domain.h"
#include "engine/script/engine_bindings.h"
#include "tests/support/script_domain.h"
#include "engine/script/script_exception.h"
#include "engine/ui/image.h"
#include "widgets/line_drawer.h"
#include "widgets/s_bg_parallax.h"
#include "widgets/s_effect.h"
#include "widgets/s_effect_countdown_circle.h"
#include "widgets/s_fengche.h"
#include "widgets/s_glimtra_eff.h"
#include "widgets/s_item_effect.h"
#include "widgets/s_sprite_offset.h"
#include "widgets/script_bindings_effects.h"

using engine::GameObject;

namespace {

class EffectScriptTest : public effects_test::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    script = std::make_unique<test_support::ScriptDomain>();
    domain = &script->domain();
    RegisterWidgetEffectTypes(*domain);
  }
  // Undoes SetUp in reverse: the borrowed pointer is cleared, then the script domain goes while
  // the engine underneath is still up.
  void TearDown() override {
    domain = nullptr;
    script.reset();
    EffectsTest::TearDown();
  }
  void Run(const std::string& code) { script->Run(code); }
  std::string Eval(const std::string& expr) { return script->Eval(expr); }
  std::unique_ptr<test_support::ScriptDomain> script;
  // Borrowed from script, so it is valid only between SetUp and TearDown.
  engine::AppDomain* domain = nullptr;
};

TEST_F(EffectScriptTest, EveryEffectIsAComponentTypeTheLogicCanAdd) {
  for (const char* name : {"LineDrawer", "SEffect", "SEffectCountdownCircle", "SItemEffect", "SGlimtraEff",
                           "SBgParallax", "SFengche", "SSpriteOffset"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(domain->types().Has(name));
    // The global __c is overwritten on each pass, so the two checks below see the component just
    // added.
    Run(std::string("__c = GameObject.Create('Host'):AddComponent('") + name + "')");
    EXPECT_EQ(Eval("__c ~= nil"), "true");
    EXPECT_EQ(Eval("__c.gameObject.name"), "Host");
  }
}

TEST_F(EffectScriptTest, TheLogicDrawsALine) {
  Run(R"(
    line = GameObject.Create('Line'):AddComponent('LineDrawer')
    line:AddPointer({x = 0, y = 0})
    line:AddPointer({x = 10, y = 0})
    turned = line:RotateVector2(90, {x = 1, y = 0}, {x = 0, y = 0})
  )");
  Frames(1);
  auto* line = GameObject::Find("Line")->GetComponent<LineDrawer>();
  EXPECT_EQ(line->mesh().vertices.size(), 28u);
  EXPECT_EQ(Eval("line.pointerCount"), "2");
  // Turning (1, 0) by 90 degrees about (0, 0) gives (0, 1): the point comes before the centre, and
  // positive angles go counterclockwise. The tolerance absorbs rounding in the sine and cosine.
  EXPECT_EQ(Eval("math.abs(turned.x) < 1e-6 and math.abs(turned.y - 1) < 1e-6"), "true");
  Run("line:Clear(); line:ReDraw()");
  Frames(1);
  EXPECT_TRUE(line->mesh().vertices.empty());
}

TEST_F(EffectScriptTest, TheLogicSetsTheTimedEffects) {
  GameObject* ringGo = UiObject("Ring");
  auto* image = UiObject("Fill", ringGo->transform())->AddComponent<engine::Image>();
  auto data = std::make_shared<engine::SkeletonData>(engine::SkeletonData{"l", {{"duan", 1}, {"zhong", 1}, {"chang", 1}}});
  GameObject* lightning = GameObject::Create("Lightning");
  lightning->AddComponent<engine::SkeletonAnimation>(data);
  GameObject::Create("Item", GameObject::Create("Row")->transform());
  // The UI's own types are not the widgets' to register: the image reaches the script as a
  // component handle.
  engine::LuaValue<engine::Component*>::Push(domain->state(), image);
  // Pops the handle just pushed, so the Lua stack ends balanced, and gives it the name the snippet
  // below uses.
  lua_setglobal(domain->state(), "fill");
  Run(R"(
    burst = GameObject.Create('Burst'):AddComponent('SEffect')
    burst.useTime = 0.5
    ring = GameObject.Find('Ring'):AddComponent('SEffectCountdownCircle')
    ring.LinkImg = fill
    ring.UseTime = 10
    fx = GameObject.Find('Item'):AddComponent('SItemEffect')
    fx.effectLight = GameObject.Find('Lightning')
  )");
  ASSERT_EQ(ringGo->GetComponent<SEffectCountdownCircle>()->LinkImg.get(), image);
  // The field was set from Lua and is read back through C++, so this shows that the handle keeps
  // its identity on the way.
  EXPECT_EQ(Eval("ring.LinkImg == fill"), "true");
  Frames(3);
  // Replaces the 10 s drain that is already running; without it the ring would outlive the test.
  Run("ring:SetUseTime(0.2)");
  Run("fx:Show(true, 1, {1, 2, 3})");
  auto* fx = GameObject::Find("Item")->GetComponent<SItemEffect>();
  ASSERT_NE(fx->effects(), nullptr);
  EXPECT_EQ(fx->effects()->size(), 3u);
  Run("fx:Hide()");
  // Six frames of 0.1 s have now run. The burst started in the first, so its 0.5 s are over, and
  // the ring has had 0.3 s for its new 0.2 s.
  Frames(3);
  EXPECT_EQ(GameObject::Find("Burst"), nullptr);
  EXPECT_EQ(GameObject::Find("Ring"), nullptr);
  // The global outlives the object it refers to, so a dead handle has to read as nil or satisfy
  // isnil.
  EXPECT_EQ(Eval("burst == nil or isnil(burst)"), "true");

  // Conversion errors reach C++ as script exceptions: 1.5 is no whole number for the value list,
  // and below, an SItemEffect is no image for LinkImg.
  EXPECT_THROW(Run("fx:Show(false, 0, {1.5})"), engine::ScriptException);
  EXPECT_THROW(Run("ring2 = GameObject.Create('R2'):AddComponent('SEffectCountdownCircle'); ring2.LinkImg = fx"),
               engine::ScriptException);
}

TEST_F(EffectScriptTest, TheLogicSetsTheMotionEffects) {
  GameObject::Create("Player");
  // go is local to this snippet, while glow stays global because later snippets use it.
  Run(R"(
    local go = GameObject.Create('Fx')
    glow = go:AddComponent('SGlimtraEff')
    glow.isMove = true
    glow.offsetMove = {x = 0, y = 3, z = 0}
    glow.easeMove = 0
    glow.MinUseTime = 1
    glow.MaxUseTime = 1
    bg = go:AddComponent('SBgParallax')
    bg.Player = GameObject.Find('Player').transform
    bg.MovementScale = {x = 2, y = 2, z = 2}
    bg.IsAddDefault = false
    mill = go:AddComponent('SFengche')
    mill.Fengche = go.transform
    mill.RotationStep = 5
    scroll = go:AddComponent('SSpriteOffset')
    scroll.fOffsetSpeed = -2
    scroll.color = {r = 1, g = 0, b = 0, a = 1}
  )");
  GameObject* go = GameObject::Find("Fx");
  auto* glow = go->GetComponent<SGlimtraEff>();
  EXPECT_TRUE(glow->isMove);
  EXPECT_EQ(glow->offsetMove, (engine::Vector3{0, 3, 0}));
  // Enums cross from Lua as plain integers; 0 arrives as Linear.
  EXPECT_EQ(glow->easeMove, engine::Ease::Linear);
  EXPECT_EQ(go->GetComponent<SBgParallax>()->Player.get(), GameObject::Find("Player")->transform());
  EXPECT_EQ(go->GetComponent<SBgParallax>()->MovementScale, (engine::Vector3{2, 2, 2}));
  EXPECT_FALSE(go->GetComponent<SBgParallax>()->IsAddDefault);
  EXPECT_EQ(go->GetComponent<SFengche>()->RotationStep, 5);
  EXPECT_EQ(go->GetComponent<SSpriteOffset>()->fOffsetSpeed, -2);
  EXPECT_EQ(go->GetComponent<SSpriteOffset>()->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(Eval("glow.easeScale"), "0");
  Run("glow.easeScale = 12");
  EXPECT_EQ(glow->easeScale, engine::Ease::InOutBack);
  // Values outside the enum are refused on both sides: 12 was accepted above, 13 and -1 are not.
  EXPECT_THROW(Run("glow.easeScale = 13"), engine::ScriptException);
  EXPECT_THROW(Run("glow.easeScale = -1"), engine::ScriptException);
}

}  // namespace
