#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/script/script_exception.h"
#include "engine/script/ui_bindings/ui_bindings.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine_script/script_fixture.h"
#include "tests/support/step_until.h"

using engine::GameObject;

namespace {

// The script suites' domain, with the UI toolkit's, the tweens' and the assets' types on top.
class UiScriptTest : public script_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterAssetTypes(*domain);
    engine::RegisterTweenTypes(*domain);
    engine::RegisterUiTypes(*domain);
    engine::RegisterUiConvertors(domain->convertors());
  }
  // The message of the script error `code` raises; empty when it raises none.
  std::string ErrorOf(const std::string& code) {
    try {
      Run(code);
    } catch (const engine::ScriptException& e) {
      return e.what();
    }
    return {};
  }
  static void Click(engine::Button* b) {
    engine::PointerEventData click(engine::EventSystem::current());
    b->OnPointerClick(&click);
  }
  // A canvas with an image and a button under it, made by the script.
  void BuildScreen() {
    Run(R"(
      canvasGo = GameObject.CreateUI('Canvas', nil)
      canvas = canvasGo:AddComponent('Canvas')
      local icon = GameObject.CreateUI('Icon', canvasGo.transform)
      image = icon:AddComponent('Image')
      icon.transform.anchoredPosition = {x = 12, y = -34}
      icon.transform.sizeDelta = {x = 200, y = 60}
      image.color = {r = 1, g = 0.5, b = 0.25, a = 1}
      image.type = Image.Type.Filled
      image.fillAmount = 0.4
      local ok = GameObject.CreateUI('Ok', canvasGo.transform)
      ok:AddComponent('Image')
      button = ok:AddComponent('Button')
    )");
  }
};

TEST_F(UiScriptTest, TheLogicBuildsAScreenThatCppReads) {
  BuildScreen();
  GameObject* icon = GameObject::Find("Canvas/Icon");
  ASSERT_NE(icon, nullptr);
  auto* rt = dynamic_cast<engine::RectTransform*>(icon->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{12, -34}));
  EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{200, 60}));
  auto* image = icon->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->color(), (engine::Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(image->type(), engine::Image::Type::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
  EXPECT_NE(GameObject::Find("Canvas")->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_NE(GameObject::Find("Canvas/Ok")->GetComponent<engine::Button>(), nullptr);

  // And reads back what C++ sets.
  image->set_fillAmount(0.75f);
  rt->set_sizeDelta({8, 9});
  EXPECT_EQ(Eval("image.fillAmount"), "0.75");
  EXPECT_EQ(Eval("image.transform.sizeDelta.x + image.rectTransform.sizeDelta.y"), "17.0");
  EXPECT_EQ(Eval("image.color.g"), "0.5");
}

TEST_F(UiScriptTest, GetComponentByNameFindsTheUiKinds) {
  BuildScreen();
  Run("icon = GameObject.Find('Canvas/Icon')");
  EXPECT_EQ(Eval("icon:GetComponent('Image') == image"), "true");
  EXPECT_EQ(Eval("image:GetComponent('Image') == image"), "true");
  // Bases and the rect transform, which are found but never added by name.
  EXPECT_EQ(Eval("icon:GetComponent('Graphic') == image"), "true");
  EXPECT_EQ(Eval("icon:GetComponent('RectTransform') == icon.transform"), "true");
  EXPECT_EQ(Eval("icon:GetComponent('Button')"), "nil");
  EXPECT_EQ(Eval("icon:GetComponent('Nothing')"), "nil");
  EXPECT_EQ(Eval("button:GetComponent('Selectable') == button"), "true");
}

TEST_F(UiScriptTest, AScriptListenerRunsOncePerClickUntilRemoved) {
  BuildScreen();
  Run(R"(
    clicks = 0
    function OnOk() clicks = clicks + 1 end
    button.onClick:AddListener(OnOk)
  )");
  auto* button = GameObject::Find("Canvas/Ok")->GetComponent<engine::Button>();
  Click(button);
  EXPECT_EQ(Eval("clicks"), "1");
  EXPECT_EQ(Eval("button.onClick.listenerCount"), "1");
  Run("button.onClick:RemoveListener(OnOk)");
  Click(button);
  EXPECT_EQ(Eval("clicks"), "1");
  EXPECT_TRUE(button->onClick.empty());

  Run("button.onClick:AddListener(OnOk); button.onClick:AddListener(OnOk); button.onClick:Invoke()");
  EXPECT_EQ(Eval("clicks"), "3");
  Run("button.onClick:RemoveAllListeners()");
  Click(button);
  EXPECT_EQ(Eval("clicks"), "3");
}

TEST_F(UiScriptTest, ValueEventsHandTheirValueToTheScript) {
  Run(R"(
    local go = GameObject.CreateUI('Controls', nil)
    toggle = go:AddComponent('Toggle')
    slider = GameObject.CreateUI('S', go.transform):AddComponent('Slider')
    seen = {}
    toggle.onValueChanged:AddListener(function(on) seen.toggle = on end)
    slider.onValueChanged:AddListener(function(v) seen.slider = v end)
  )");
  GameObject::Find("Controls")->GetComponent<engine::Toggle>()->set_isOn(true);
  GameObject::Find("Controls/S")->GetComponent<engine::Slider>()->set_value(0.5f);
  EXPECT_EQ(Eval("seen.toggle"), "true");
  EXPECT_EQ(Eval("seen.slider"), "0.5");
}

TEST_F(UiScriptTest, TextSetByTheScriptShowsInTheTextComponent) {
  Run(R"(
    label = GameObject.CreateUI('Label', nil):AddComponent('Text')
    label.text = '开始 Start'
    label.fontSize = 32
    label.alignment = TextAnchor.MiddleCenter
  )");
  auto* text = GameObject::Find("Label")->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "开始 Start");
  EXPECT_EQ(text->fontSize(), 32);
  EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
}

TEST_F(UiScriptTest, ATweenFromTheScriptCompletesUnderTheManualClock) {
  BuildScreen();
  Run(R"(
    done = 0
    tween = UiTweens.FillAmount(image, 1, 0.5):SetEase(Ease.Linear):OnComplete(function() done = done + 1 end)
  )");
  auto* image = GameObject::Find("Canvas/Icon")->GetComponent<engine::Image>();
  EXPECT_EQ(Eval("tween.active"), "true");
  test_support::StepFrames(15, 1.0f / 60);
  EXPECT_EQ(Eval("done"), "0");
  EXPECT_GT(image->fillAmount(), 0.4f);
  EXPECT_LT(image->fillAmount(), 1.0f);
  ASSERT_TRUE(test_support::StepUntil([&] { return Eval("done") == "1"; }));
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  EXPECT_EQ(Eval("tween.active"), "false");
  test_support::StepFrames(5, 1.0f / 60);
  EXPECT_EQ(Eval("done"), "1");

  // Through a script getter and setter.
  Run(R"(
    volume = 0
    Tweens.To(nil, function() return volume end, function(v) volume = v end, 2, 0.1):SetEase(Ease.Linear)
  )");
  ASSERT_TRUE(test_support::StepUntil([&] { return Eval("volume") == "2.0"; }));
}

TEST_F(UiScriptTest, ADestroyedControlReadsNilAndItsEventFails) {
  BuildScreen();
  Run("event = button.onClick");
  engine::Object::DestroyImmediate(GameObject::Find("Canvas/Ok"));
  EXPECT_EQ(Eval("isnil(button)"), "true");
  EXPECT_EQ(Eval("button.onClick"), "nil");
  EXPECT_EQ(Eval("button.interactable"), "nil");
  EXPECT_NE(ErrorOf("event:AddListener(function() end)").find("destroyed"), std::string::npos);
}

TEST_F(UiScriptTest, WrongArgumentsGiveAClearScriptError) {
  BuildScreen();
  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"image.fillAmount = 'full'", "number expected, got string"},
      {"image.color = 3", "Color expected"},
      {"image.transform.sizeDelta = {x = 1}", "Vector2 expected"},
      {"image.type = 9", "Image.Type has no value 9"},
      {"button.onClick:AddListener(42)", "function expected"},
      {"button.onClick:AddListener()", "function expected"},
      {"UiTweens.FillAmount(button, 1, 1)", "bad argument #1"},
      {"UiTweens.FillAmount(image, 1, 1):SetEase(99)", "Ease has no value 99"},
      {"image.sprite = 'icon.png'", "Sprite expected"},
      {"button.onClick.Invoke(image)", "UnityEvent expected"},
      {"image.nothing = 1", "Image has no settable member 'nothing'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string error = ErrorOf(c.code);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(UiScriptTest, SpritesAndTexturesCrossAsValues) {
  BuildScreen();
  Run(R"(
    tex = Texture2D.New(4, 2)
    sprite = Sprite.Create(tex)
    sprite.name = 'dot'
    image.sprite = sprite
  )");
  auto* image = GameObject::Find("Canvas/Icon")->GetComponent<engine::Image>();
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->name, "dot");
  EXPECT_EQ(image->sprite()->texture()->width(), 4);
  EXPECT_EQ(Eval("image.sprite == sprite"), "true");
  EXPECT_EQ(Eval("image.sprite.texture.height"), "2");
  Run("image.sprite = nil");
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_EQ(Eval("image.sprite"), "nil");
}

TEST_F(UiScriptTest, TheLogicMovesTheSelection) {
  Run(R"(
    GameObject.Create('EventSystem', nil):AddComponent('EventSystem')
    target = GameObject.CreateUI('Target', nil)
    target:AddComponent('Button')
    EventSystem.current:SetSelectedGameObject(target)
  )");
  ASSERT_NE(engine::EventSystem::current(), nullptr);
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), GameObject::Find("Target"));
  EXPECT_EQ(Eval("EventSystem.current.currentSelectedGameObject == target"), "true");
  Run("target:GetComponent('Button').interactable = false");
  EXPECT_FALSE(GameObject::Find("Target")->GetComponent<engine::Button>()->interactable());
}

// A viewport the script masks: pointer hits on what lies under it count only inside it, until the
// script turns the mask off.
TEST_F(UiScriptTest, TheLogicMasksAViewport) {
  BuildScreen();
  Run(R"(
    viewport = GameObject.CreateUI('Viewport', canvasGo.transform)
    viewport.transform.sizeDelta = {x = 100, y = 50}
    mask = viewport:AddComponent('RectMask2D')
    item = GameObject.CreateUI('Item', viewport.transform)
  )");
  GameObject* viewport = GameObject::Find("Canvas/Viewport");
  ASSERT_NE(viewport, nullptr);
  auto* mask = viewport->GetComponent<engine::RectMask2D>();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(Eval("viewport:GetComponent('RectMask2D') == mask"), "true");
  EXPECT_EQ(Eval("mask.rectTransform == viewport.transform"), "true");

  const engine::Rect box = mask->ScreenBox(nullptr);
  ASSERT_FLOAT_EQ(box.width, 100);
  const engine::Transform* item = GameObject::Find("Canvas/Viewport/Item")->transform();
  const engine::Vector2 inside{box.x + 50, box.y + 25}, outside{box.x + 150, box.y + 25};
  EXPECT_TRUE(engine::RectMask2D::PassesMasks(item, inside, nullptr));
  EXPECT_FALSE(engine::RectMask2D::PassesMasks(item, outside, nullptr));
  Run("mask.enabled = false");
  EXPECT_FALSE(mask->enabled());
  EXPECT_TRUE(engine::RectMask2D::PassesMasks(item, outside, nullptr));
}

}  // namespace
