/*
 * Keeps three flags (pointer inside, pointer down, selected), derives one state from them and
 * fades the target graphic to that state's colour. Event handlers change a flag first and then ask
 * for the transition. Enabled controls sit in one shared list, which the directional search scans
 * for the next control. Selection itself belongs to the event system, and its select and deselect
 * calls update the flag here. Those calls can run handlers that destroy the control, so methods
 * that continue afterwards check a Ref to themselves.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
std::vector<Selectable*>& All() {
  // Built on first use, so it is ready however early a control is enabled. It holds plain
  // pointers, which OnDisable must take out before a control goes away.
  static std::vector<Selectable*> all;
  return all;
}

// Alpha is scaled along with the colour channels.
Color Scaled(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

// The point on the rectangle's edge in the direction from its centre (local units).
Vector3 PointOnRectEdge(const RectTransform* rt, Vector2 dir) {
  if (!rt) return {};
  // Dividing by the larger component pushes the point out to an edge: (0.6, 0.8) becomes (0.75,
  // 1), which on a centred 100 by 40 rectangle is (37.5, 20). A zero direction gives the centre.
  const float m = std::max(std::fabs(dir.x), std::fabs(dir.y));
  if (m > 0) dir = dir / m;
  Rect r = rt->rect();
  return {r.x + r.width * 0.5f + r.width * dir.x * 0.5f, r.y + r.height * 0.5f + r.height * dir.y * 0.5f, 0};
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectablesArray() { return All(); }

void Selectable::set_interactable(bool interactable) {
  if (interactable_ == interactable) return;
  // The flag changes before the selection is given up, so deselect handlers already see the
  // control as not interactable.
  interactable_ = interactable;
  EventSystem* es = EventSystem::current();
  Ref<Selectable> self(this);
  if (!interactable_ && es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
  if (!self || !IsActive()) return;  // a deselect handler may have destroyed it
  // Called directly because EvaluateAndTransitionToSelectionState skips controls that aren't
  // interactable, and the disabled tint would not appear.
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::set_colors(const ColorBlock& c) {
  colors_ = c;
  if (IsActive()) DoStateTransition(currentSelectionState(), true);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests sets the priority. A control that took the selection when pressed goes
  // from Pressed to Selected on release, even with the pointer still over it.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // The other transition kinds change nothing here; a derived class can override this method to
  // handle them.
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color tint = colors_.normalColor;
  switch (state) {
    case SelectionState::Normal: tint = colors_.normalColor; break;
    case SelectionState::Highlighted: tint = colors_.highlightedColor; break;
    case SelectionState::Pressed: tint = colors_.pressedColor; break;
    case SelectionState::Selected: tint = colors_.selectedColor; break;
    case SelectionState::Disabled: tint = colors_.disabledColor; break;
  }
  g->CrossFadeColor(Scaled(tint, colors_.colorMultiplier), instant ? 0 : colors_.fadeDuration, true, true);
}

void Selectable::OnEnable() {
  All().push_back(this);
  EventSystem* es = EventSystem::current();
  // OnDisable cleared this flag without touching the event system's selection, so it is read again
  // in case this object is still selected.
  hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
  isPointerDown_ = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  InstantClearState();
}

void Selectable::InstantClearState() {
  isPointerInside_ = false;
  isPointerDown_ = false;
  hasSelection_ = false;
  // White removes the tint at once. No SelectionState stands for it, so this bypasses
  // DoStateTransition.
  if (transition == Transition::ColorTint)
    if (Graphic* g = targetGraphic.get()) g->CrossFadeColor(Color::White(), 0, true, true);
}

Selectable* Selectable::FindSelectable(Vector3 dir) const {
  const float len = dir.Magnitude();
  if (len <= 0) return nullptr;
  // With a unit direction, the dot product below is a true distance along it.
  dir = dir / len;
  const Quaternion rot = transform()->rotation();
  const Vector3 localDir = rot.Inverse() * dir;
  // The search starts at this control's edge, not its centre. The direction is turned into local
  // space to find that edge point, which is then taken back to world space.
  const Vector3 from = transform()->TransformPoint(PointOnRectEdge(rectTransform(), {localDir.x, localDir.y}));
  // The best target lies far along the direction and near the line: the score is the distance
  // along the direction over the square of the whole distance.
  float best = -std::numeric_limits<float>::infinity();
  Selectable* found = nullptr;
  for (Selectable* s : All()) {
    if (s == this || !s->IsInteractable() || s->navigation_.mode == Navigation::Mode::None) continue;
    const RectTransform* rt = s->rectTransform();
    Vector3 centre{};
    if (rt) {
      Rect r = rt->rect();
      centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0};
    }
    const Vector3 to = s->transform()->TransformPoint(centre) - from;
    const float along = Vector3::Dot(dir, to);
    // Skips targets behind or exactly sideways, and also one at the starting point, which would
    // make the score divide by zero.
    if (along <= 0) continue;
    // A target 10 straight ahead scores 10 / 100 = 0.1, one 20 ahead 0.05, and one 5 ahead and 10
    // aside 5 / 125 = 0.04. On a tie the control enabled earlier wins.
    const float score = along / Vector3::Dot(to, to);
    if (score > best) {
      best = score;
      found = s;
    }
  }
  return found;
}

Selectable* Selectable::FindSelectableOnLeft() const {
  // An explicit link is returned even along the value axis, which lets it take precedence over
  // stepping in OnMove. The direction used below follows this control's own rotation.
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnLeft.get();
  if (!navigation_.horizontal() || valueAxis() == 0) return nullptr;
  return FindSelectable(transform()->rotation() * Vector3{-1, 0, 0});
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnRight.get();
  if (!navigation_.horizontal() || valueAxis() == 0) return nullptr;
  return FindSelectable(transform()->rotation() * Vector3{1, 0, 0});
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnUp.get();
  if (!navigation_.vertical() || valueAxis() == 1) return nullptr;
  return FindSelectable(transform()->rotation() * Vector3{0, 1, 0});
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnDown.get();
  if (!navigation_.vertical() || valueAxis() == 1) return nullptr;
  return FindSelectable(transform()->rotation() * Vector3{0, -1, 0});
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // A handler running inside a selection change must not start another one.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::Navigate(AxisEventData* eventData, Selectable* target) {
  // An inactive target leaves the event unused and the selection where it is.
  if (target && target->IsActive()) {
    eventData->Use();
    target->Select();
  }
}

void Selectable::OnMove(AxisEventData* eventData) {
  // A control that isn't interactable can't be stepped but still passes the selection on through
  // the second switch.
  if (valueAxis() >= 0 && IsActive() && IsInteractable()) {
    const bool horizontal = valueAxis() == 0;
    int sign = 0;
    Selectable* next = nullptr;
    switch (eventData->moveDir) {
      case MoveDirection::Left: sign = horizontal ? -1 : 0; next = FindSelectableOnLeft(); break;
      case MoveDirection::Right: sign = horizontal ? 1 : 0; next = FindSelectableOnRight(); break;
      case MoveDirection::Up: sign = horizontal ? 0 : 1; next = FindSelectableOnUp(); break;
      case MoveDirection::Down: sign = horizontal ? 0 : -1; next = FindSelectableOnDown(); break;
      case MoveDirection::None: break;
    }
    // On a horizontal control with automatic navigation, Left finds no neighbour and steps by -1,
    // while Up has sign 0 and navigates.
    if (sign != 0 && !next) {
      eventData->Use();
      StepValue(sign);
      return;
    }
  }
  switch (eventData->moveDir) {
    case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
    case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
    case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
    case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
    case MoveDirection::None: break;
  }
}

void Selectable::OnPointerDown(PointerEventData* eventData) {
  if (eventData->button != PointerEventData::InputButton::Left) return;
  Ref<Selectable> self(this);
  EventSystem* es = EventSystem::current();
  // Selecting comes first, so the Pressed tint is applied after the one that OnSelect requests.
  if (IsInteractable() && navigation_.mode != Navigation::Mode::None && es)
    es->SetSelectedGameObject(gameObject(), eventData);
  if (!self) return;  // a select handler destroyed it
  isPointerDown_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData* eventData) {
  // Releasing another button must not end a press held by the left one.
  if (eventData->button != PointerEventData::InputButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData*) {
  // Recorded even while not interactable, so that set_interactable can later go straight to the
  // highlighted state.
  isPointerInside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData*) {
  isPointerInside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData*) {
  hasSelection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData*) {
  hasSelection_ = false;
  EvaluateAndTransitionToSelectionState();
}

}  // namespace engine
