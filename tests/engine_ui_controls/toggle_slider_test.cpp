#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

using namespace engine;
using controls_test::ControlsFixture;

namespace {

class ToggleTest : public ControlsFixture {};

TEST_F(ToggleTest, ClickAndSubmitFlipItAndTellTheListeners) {
  GameObject* go = Box("Toggle", 500, 500, 40, 40)->gameObject();
  go->AddComponent<Image>();
  auto* toggle = go->AddComponent<Toggle>();
  Image* check = Box("Checkmark", 500, 500, 20, 20, go->transform())->gameObject()->AddComponent<Image>();
  toggle->graphic = check;
  std::vector<bool> changes;
  toggle->onValueChanged.Add([&](bool on) { changes.push_back(on); });
  Frame();
  EXPECT_EQ(check->tintColor().a, 0);  // off: the mark is hidden

  ClickAt(500, 500);  // on the check mark: its toggle takes the click
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(check->tintColor().a, 1);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), go);
  PressKey(KeyCode::Return);
  EXPECT_FALSE(toggle->isOn());
  toggle->set_isOn(true);
  toggle->set_isOn(true);  // no change: no call
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

  toggle->set_interactable(false);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);  // gives the selection up
  ClickAt(500, 500);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes.size(), 3u);
}

class SliderTest : public ControlsFixture {
 protected:
  // A 200 x 20 slider centred at (960, 540): its track spans x 860..1060; the handle is 20 wide.
  Slider* MakeSlider() {
    RectTransform* root = Box("Slider", 960, 540, 200, 20);
    root->gameObject()->AddComponent<Image>();
    RectTransform* fillArea = Stretch("Fill Area", root);
    RectTransform* fill = Stretch("Fill", fillArea);
    fill->gameObject()->AddComponent<Image>();
    RectTransform* handleArea = Stretch("Handle Slide Area", root);
    RectTransform* handle = NewRect("Handle", handleArea);
    handle->set_sizeDelta({20, 0});
    handle->gameObject()->AddComponent<Image>();
    auto* s = root->gameObject()->AddComponent<Slider>();
    s->set_fillRect(fill);
    s->set_handleRect(handle);
    s->onValueChanged.Add([this](float v) { values.push_back(v); });
    return s;
  }
  std::vector<float> values;
};

TEST_F(SliderTest, APressSetsTheValueWhereItIsAndADragMovesIt) {
  Slider* s = MakeSlider();
  PointerTo(910, 540);
  Input::InjectMouseButtonDown(0);
  Frame();
  EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), s->gameObject());
  PointerTo(1010, 545);
  Frame();
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
  PointerTo(2000, 545);  // past the end: clamped
  Frame();
  EXPECT_EQ(s->value(), 1);
  Input::InjectMouseButtonUp(0);
  Frame();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_NEAR(values[0], 0.25f, 1e-4f);
  EXPECT_NEAR(values[1], 0.75f, 1e-4f);
  EXPECT_EQ(values[2], 1);
  // The fill reaches the value and the handle sits at it.
  EXPECT_EQ(s->fillRect()->anchorMax().x, 1);
  EXPECT_EQ(s->handleRect()->anchorMin().x, 1);
}

TEST_F(SliderTest, APressOnTheHandleKeepsTheGrabOffset) {
  Slider* s = MakeSlider();
  s->set_value(0.5f);  // the handle is centred on 960
  Canvas::ForceUpdateCanvases();
  values.clear();
  PointerTo(965, 540);  // 5 right of the handle's centre
  Input::InjectMouseButtonDown(0);
  Frame();
  EXPECT_TRUE(values.empty());  // the press on the handle does not move it
  PointerTo(1015, 540);
  Frame();
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f);  // the handle's centre at 1010
  Input::InjectMouseButtonUp(0);
  Frame();
}

TEST_F(SliderTest, ArrowsAlongTheAxisStepTheValueAndAcrossItNavigate) {
  Slider* s = MakeSlider();
  GameObject* above = Box("Above", 960, 700, 100, 40)->gameObject();
  above->AddComponent<Button>();
  eventSystem->SetSelectedGameObject(s->gameObject());
  PressKey(KeyCode::RightArrow);
  PressKey(KeyCode::RightArrow);
  EXPECT_NEAR(s->value(), 0.2f, 1e-5f);
  PressKey(KeyCode::LeftArrow);
  EXPECT_NEAR(s->value(), 0.1f, 1e-5f);
  s->set_minValue(0);
  s->set_maxValue(10);
  s->set_wholeNumbers(true);
  s->set_value(9);
  PressKey(KeyCode::RightArrow);
  PressKey(KeyCode::RightArrow);  // at the end: no change, no call
  EXPECT_EQ(s->value(), 10);
  EXPECT_EQ(values.back(), 10);
  const size_t count = values.size();
  PressKey(KeyCode::RightArrow);
  EXPECT_EQ(values.size(), count);

  // Right to left: the right arrow lowers the value.
  s->set_direction(Slider::Direction::RightToLeft);
  PressKey(KeyCode::RightArrow);
  EXPECT_EQ(s->value(), 9);

  PressKey(KeyCode::UpArrow);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), above);
  EXPECT_EQ(s->value(), 9);
}

TEST_F(SliderTest, AVerticalSliderSteppedByUpAndDown) {
  Slider* s = MakeSlider();
  s->set_direction(Slider::Direction::BottomToTop);
  eventSystem->SetSelectedGameObject(s->gameObject());
  PressKey(KeyCode::UpArrow);
  EXPECT_NEAR(s->value(), 0.1f, 1e-5f);
  PressKey(KeyCode::DownArrow);
  EXPECT_NEAR(s->value(), 0, 1e-5f);
  s->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(s->handleRect()->anchorMin().y, 0.5f);
}

// A change of the range that moves the value tells the listeners; one of them may destroy the
// slider at once, and the change ends there.
TEST_F(SliderTest, ARangeChangeWhoseListenerDestroysTheSliderEndsSafely) {
  struct Case {
    const char* what;
    void (*change)(Slider*);
    float told;
  };
  const Case cases[] = {
      {"minimum above the value", [](Slider* s) { s->set_minValue(0.75f); }, 0.75f},
      {"maximum below the value", [](Slider* s) { s->set_maxValue(0.25f); }, 0.25f},
      {"whole numbers", [](Slider* s) { s->set_wholeNumbers(true); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    values.clear();
    Slider* s = MakeSlider();
    s->set_value(0.5f);
    s->set_value(0.6f);
    GameObject* go = s->gameObject();
    s->onValueChanged.Add([go](float) { Object::DestroyImmediate(go); });
    c.change(s);
    EXPECT_EQ(GameObject::Find("Slider"), nullptr);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values.back(), c.told);
    Frame();
  }
}

}  // namespace
