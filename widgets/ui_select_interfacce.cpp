#include "widgets/ui_select_interfacce.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_input_module.h"
#include "engine/ui/rect_transform.h"
#include "foundation/app_config.h"

using engine::GameObject;
using engine::Transform;

float UISelectInterfacce::PreDoneTime = 0;
engine::Ref<GameObject> UISelectInterfacce::PreSelectedObj;
engine::Ref<Transform> UISelectInterfacce::cursorTrans;
engine::Ref<Transform> UISelectInterfacce::CurSelectTrans;
engine::Ref<UISelectInterfacce> UISelectInterfacce::CurSelectBase;

namespace {

[[maybe_unused]] const bool resetAdded =
    (engine::Engine::AddTestReset(2, "UISelectInterfacce", &UISelectInterfacce::ResetForTests), true);

// Presses closer together than this are one press (a key that bounces, or focus that moved onto
// another item by the press itself).
constexpr float kOkDebounce = 0.02f;
// The OK keys, in the order they are tested: the second joystick's button 0, any joystick's button
// 0, Return, line feed.
constexpr int kOkKeys[] = {engine::KeyCode::Joystick2Button0, engine::KeyCode::JoystickButton0,
                           engine::KeyCode::Return, engine::KeyCode::LineFeed};

}  // namespace

void UISelectInterfacce::ResetForTests() {
  PreDoneTime = 0;
  PreSelectedObj.reset();
  cursorTrans.reset();
  CurSelectTrans.reset();
  CurSelectBase.reset();
}

void UISelectInterfacce::RegisterCursorTemplate() {
  engine::Resources::Register(kCursorTemplate, [] {
    // Its own overlay canvas, sorted above the screens, so that the cursor draws over every item.
    GameObject* root = GameObject::CreateWith<engine::RectTransform>("UICursor");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 1000;
    GameObject* cursor = GameObject::CreateWith<engine::RectTransform>("Cursor", root->transform());
    static_cast<engine::RectTransform*>(cursor->transform())->set_sizeDelta({240, 96});
    auto* frame = cursor->AddComponent<engine::Image>();
    frame->set_color({1, 1, 1, 0.35f});
    frame->raycastTarget = false;  // the cursor never takes the pointer from the item under it
    return root;
  });
}

Transform* UISelectInterfacce::CursorTrans() {
  if (Transform* t = cursorTrans.get()) return t;
  if (!engine::Resources::Has(kCursorTemplate)) RegisterCursorTemplate();
  GameObject* prefab = engine::Resources::Load(kCursorTemplate);
  if (!prefab) throw std::runtime_error(std::string("the template ") + kCursorTemplate + " is missing");
  GameObject* made = engine::Instantiate(prefab);
  Transform* cursor = made ? made->transform()->Find("Cursor") : nullptr;
  if (!cursor) {
    if (made) engine::Object::Destroy(made);
    throw std::runtime_error(std::string("the template ") + kCursorTemplate + " has no child Cursor");
  }
  cursor->gameObject()->SetActive(false);
  cursorTrans = cursor;
  return cursor;
}

bool UISelectInterfacce::IsRemoteMode() { return AppConfig::SYSTEM_PLATFORM == 1; }

Transform& UISelectInterfacce::Highlight() const {
  Transform* t = SelectTrans.get();
  if (!t) throw std::logic_error("the focus item on " + name() + " has no SelectTrans");
  return *t;
}

void UISelectInterfacce::HideHighlight() const {
  if (Transform* t = SelectTrans.get()) t->gameObject()->SetActive(false);
}

void UISelectInterfacce::PlaceCursor(bool show) const {
  Transform* cursor = CursorTrans();
  if (show) cursor->gameObject()->SetActive(true);
  cursor->SetAsLastSibling();
  cursor->set_position(Highlight().position());
}

void UISelectInterfacce::HideCursor() {
  if (Transform* cursor = cursorTrans.get()) cursor->gameObject()->SetActive(false);
}

void UISelectInterfacce::DropCurrent() {
  HideCursor();
  CurSelectTrans.reset();
}

void UISelectInterfacce::FollowWithCursor() const {
  Transform* highlight = SelectTrans.get();
  if (!highlight) return;
  Transform* cursor = CursorTrans();
  cursor->set_position(highlight->position());
  // The move has just told the cursor's transform it changed; the same scale again, as on nearly
  // every frame, would only tell it a second time.
  const engine::Vector3 scale = highlight->localScale();
  if (!(cursor->localScale() == scale)) cursor->set_localScale(scale);
}

void UISelectInterfacce::ClearSelectionIfMine() const {
  engine::EventSystem* es = engine::EventSystem::current();
  if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
}

bool UISelectInterfacce::SubmittedByEventSystem() const {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es || !es->isActiveAndEnabled() || !es->sendNavigationEvents) return false;
  if (es->currentSelectedGameObject() != gameObject()) return false;
  auto* module = dynamic_cast<engine::PointerInputModule*>(es->currentInputModule());
  return module && module->isActiveAndEnabled() && module->SubmitDown();
}

void UISelectInterfacce::StepOkKeysAndCursor() {
  if (!IsCurrent()) return;
  float now = engine::Time::realtimeSinceStartup();
  if (PreDoneTime != now && std::fabs(now - PreDoneTime) > kOkDebounce) {
    for (int key : kOkKeys) {
      if (!engine::Input::GetKeyDown(key)) continue;
      engine::Ref<UISelectInterfacce> self(this);  // the submit may destroy this item
      // A press the input module delivers to this object itself is not submitted a second time;
      // its time is still taken, so that an item it moves the focus to does not submit it either.
      if (!SubmittedByEventSystem())
        if (auto* submit = gameObject()->GetComponent<engine::ISubmitHandler>()) submit->OnSubmit(nullptr);
      PreDoneTime = engine::Time::realtimeSinceStartup();
      if (!self) return;
      break;
    }
  }
  FollowWithCursor();
}

void UISelectInterfacce::OnSelect(engine::BaseEventData*) {
  Highlight().gameObject()->SetActive(true);
  if (IsRemoteMode()) PlaceCursor(true);
  CurSelectBase = this;
  CurSelectTrans = SelectTrans;
  if (actionOnSelect) actionOnSelect();
}

void UISelectInterfacce::OnDeselect(engine::BaseEventData*) {
  PreSelectedObj = gameObject();
  Highlight().gameObject()->SetActive(false);
  // Outside remote mode the item stays current, so the OK keys keep submitting it until another
  // item takes over or it is disabled.
  if (IsCurrent()) {
    transform()->set_localScale({1, 1, 1});
    if (IsRemoteMode()) DropCurrent();
  }
  if (actionUnSelect) actionUnSelect();
}

void UISelectInterfacce::OnDisable() {
  HideHighlight();
  if (!IsCurrent()) return;
  DropCurrent();
  ClearSelectionIfMine();
}
