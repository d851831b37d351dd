/*
 * Drives buttons through injected pointer and key input, then checks the tint of the target
 * graphic, the event system's selection and the listener calls. Pointer and mouse changes need a
 * Frame() before their tint is read, while setters, SetSelectedGameObject and SetActive are
 * checked straight after the call. Two small components join in: one logs the select and deselect
 * calls it gets, the other destroys its own object in the middle of a deselect.
 */
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/execute_events.h"

using namespace engine;
using controls_test::ControlsFixture;

namespace {

class SelectableTest : public ControlsFixture {};

TEST_F(SelectableTest, TheTargetGraphicIsTintedByTheState) {
  GameObject* go = Box("Button", 500, 500, 100, 40)->gameObject();
  Image* img = go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = img;
  ColorBlock colors;
  colors.normalColor = {1, 1, 1, 1};
  colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.selectedColor = {0.8f, 0.8f, 0.8f, 1};
  colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  colors.colorMultiplier = 1;
  button->set_colors(colors);
  EXPECT_EQ(img->tintColor(), colors.normalColor);
  PointerTo(500, 500);
  Frame();
  EXPECT_EQ(img->tintColor(), colors.highlightedColor);
  Input::InjectMouseButtonDown(0);
  Frame();
  EXPECT_EQ(img->tintColor(), colors.pressedColor);
  Input::InjectMouseButtonUp(0);
  Frame();
  EXPECT_EQ(img->tintColor(), colors.selectedColor);  // the press selected it
  PointerTo(1500, 100);
  Frame();
  EXPECT_EQ(img->tintColor(), colors.selectedColor);
  // The pointer has already left the button, so without the selection nothing but the normal state
  // remains.
  eventSystem->SetSelectedGameObject(nullptr);
  EXPECT_EQ(img->tintColor(), colors.normalColor);
  button->set_interactable(false);
  EXPECT_EQ(img->tintColor(), colors.disabledColor);
  // The multiplier applies to alpha as well: 0.2 × 2 = 0.4 and 0.5 × 2 = 1. The button is still
  // disabled, so the new block shows at once.
  colors.colorMultiplier = 2;
  button->set_colors(colors);
  EXPECT_EQ(img->tintColor(), (Color{0.4f, 0.4f, 0.4f, 1}));
  button->set_interactable(true);
  go->SetActive(false);  // a disabled selectable forgets its state
  EXPECT_EQ(img->tintColor(), Color::White());
}

TEST_F(SelectableTest, ANotInteractableButtonTakesNeitherClickNorSubmitNorTheSelection) {
  GameObject* go = Box("Button", 500, 500, 100, 40)->gameObject();
  go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  button->set_interactable(false);
  ClickAt(500, 500);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
  eventSystem->SetSelectedGameObject(go);  // selected from code it still takes no submit
  PressKey(KeyCode::Return);
  EXPECT_EQ(clicks, 0);
  // The selection made while the button was off outlasts this change, so Return reaches the button
  // without selecting it again.
  button->set_interactable(true);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), go);
  PressKey(KeyCode::Return);
  // A submit with no event data, as a focus component sends it for the remote's OK key.
  ExecuteEvents::Execute<ISubmitHandler>(go, [](ISubmitHandler* h) { h->OnSubmit(nullptr); });
  // One from the second Return and one from the direct submit; the click and the Return before
  // them added none.
  EXPECT_EQ(clicks, 2);
}

// A control that adds its own select handling after the selectable's.
class Hooked : public Button {
 public:
  // Not owned. It must be set before the first select or deselect, since both handlers write
  // through it.
  std::vector<std::string>* log = nullptr;
  void OnSelect(BaseEventData* e) override {
    Button::OnSelect(e);
    log->push_back("hooked select");
  }
  void OnDeselect(BaseEventData* e) override {
    Button::OnDeselect(e);
    log->push_back("hooked deselect");
  }
};

TEST_F(SelectableTest, ADerivedControlOverridesSelectAndDeselect) {
  auto* a = Box("A", 500, 500, 100, 40)->gameObject()->AddComponent<Hooked>();
  a->log = &log;
  a->Select();
  // There is one selection, so selecting B deselects A. B is a plain Button and logs nothing.
  Box("B", 900, 500, 100, 40)->gameObject()->AddComponent<Button>()->Select();
  EXPECT_EQ(log, (std::vector<std::string>{"hooked select", "hooked deselect"}));
}

// Destroys its object at once when it loses the selection.
class GoneOnDeselect : public Component, public IDeselectHandler {
 public:
  void OnDeselect(BaseEventData*) override { Object::DestroyImmediate(gameObject()); }
};

TEST_F(SelectableTest, TurningOffTheSelectionWhoseDeselectDestroysItEndsSafely) {
  GameObject* go = Box("Button", 500, 500, 100, 40)->gameObject();
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = go->AddComponent<Image>();
  go->AddComponent<GoneOnDeselect>();
  button->Select();
  ASSERT_EQ(eventSystem->currentSelectedGameObject(), go);
  // Giving up the selection runs OnDeselect, which destroys the button while this call is still
  // running. Both go and button dangle afterwards, so the checks below look the object up by name
  // and ask the event system.
  button->set_interactable(false);
  EXPECT_EQ(GameObject::Find("Button"), nullptr);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
  Frame();
}

}  // namespace
