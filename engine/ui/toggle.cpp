/*
 * Clicks and submits flip the state only while the toggle is active and interactable; the setters
 * skip that check, and both end in Set.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckMark();
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  // Stored before notifying, so a listener that sets the same value again returns above instead of
  // recursing.
  isOn_ = on;
  ShowCheckMark();
  if (notify) onValueChanged(isOn_);
}

void Toggle::ShowCheckMark() {
  if (Graphic* g = graphic.get()) g->CrossFadeColor({1, 1, 1, isOn_ ? 1.0f : 0.0f}, 0, true, true);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  set_isOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData* eventData) {
  if (eventData && eventData->button != PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData*) { InternalToggle(); }

}  // namespace engine
