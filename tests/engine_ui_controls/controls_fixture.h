// Shared by the control tests: a clean engine on the manual clock with a 1920 x 1080 screen, an
// overlay canvas with a raycaster (canvas units are screen pixels, the canvas centre is the screen
// centre), an "EventSystem" object with the standalone module, and a recorder of UI events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/standalone_input_module.h"

namespace controls_test {

using namespace engine;

// Writes every event it gets to a shared log as "<object>:<event>".
class Recorder : public Component,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public ISubmitHandler,
                 public IPointerClickHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnSelect(BaseEventData*) override { Add("select"); }
  void OnDeselect(BaseEventData*) override { Add("deselect"); }
  void OnSubmit(BaseEventData*) override { Add("submit"); }
  void OnPointerClick(PointerEventData*) override { Add("click"); }
  void OnPointerDown(PointerEventData*) override { Add("down"); }
  void OnPointerUp(PointerEventData*) override { Add("up"); }
  void OnPointerEnter(PointerEventData*) override { Add("enter"); }
  void OnPointerExit(PointerEventData*) override { Add("exit"); }
  void OnBeginDrag(PointerEventData* e) override { Add("begindrag"); lastPosition = e->position; }
  void OnDrag(PointerEventData* e) override { Add("drag"); lastPosition = e->position; }
  void OnEndDrag(PointerEventData* e) override { Add("enddrag"); lastPosition = e->position; }
  Vector2 lastPosition;

 private:
  void Add(const std::string& what) { log_->push_back(name() + ":" + what); }
  std::vector<std::string>* log_;
};

class ControlsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetForTests();
    Time::UseManualClock(true);
    Screen::SetResolution(1920, 1080);
    canvasRt = NewRect("Canvas", nullptr);
    canvasRt->gameObject()->AddComponent<Canvas>();
    canvasRt->gameObject()->AddComponent<GraphicRaycaster>();
    esObject = GameObject::Create("EventSystem");
    eventSystem = esObject->AddComponent<EventSystem>();
    module = esObject->AddComponent<StandaloneInputModule>();
    Canvas::ForceUpdateCanvases();
    Frame();  // the event system takes its module
  }
  void TearDown() override { Engine::ResetForTests(); }

  static void Frame() { Engine::Step(1.0f / 60.0f); }

  static RectTransform* NewRect(const std::string& name, Transform* parent) {
    return static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
  }
  // A rectangle stretched over its parent.
  static RectTransform* Stretch(const std::string& name, RectTransform* parent) {
    RectTransform* rt = NewRect(name, parent);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
    return rt;
  }
  // A rectangle of the size centred at (x, y) screen pixels, under parent (the canvas by default).
  RectTransform* Box(const std::string& name, float x, float y, float w, float h, Transform* parent = nullptr) {
    RectTransform* rt = NewRect(name, parent ? parent : canvasRt);
    rt->set_anchorMin({0.5f, 0.5f});
    rt->set_anchorMax({0.5f, 0.5f});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta({w, h});
    Vector3 local = rt->parent()->InverseTransformPoint({x, y, 0});
    rt->set_anchoredPosition({local.x, local.y});
    return rt;
  }
  // An image that takes pointer events, with a recorder.
  GameObject* Target(const std::string& name, float x, float y, float w = 100, float h = 40, Transform* parent = nullptr) {
    GameObject* go = Box(name, x, y, w, h, parent)->gameObject();
    go->AddComponent<Image>();
    go->AddComponent<Recorder>(&log);
    return go;
  }

  static void PointerTo(float x, float y) { Input::InjectPointerPosition({x, y}); }
  // Moves there, then presses and releases the left button over two frames.
  static void ClickAt(float x, float y) {
    PointerTo(x, y);
    Input::InjectMouseButtonPress(0);
    Frame();
    Frame();
  }
  static void PressKey(int key) {
    Input::InjectKeyPress(key);
    Frame();
    Frame();
  }

  RectTransform* canvasRt = nullptr;
  GameObject* esObject = nullptr;
  EventSystem* eventSystem = nullptr;
  StandaloneInputModule* module = nullptr;
  std::vector<std::string> log;
};

}  // namespace controls_test
