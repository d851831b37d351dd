#include "engine/ui/button.h"

namespace engine {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  // The invocation runs from a snapshot of the handlers, so a handler may destroy the button.
  onClick();
}

void Button::OnPointerClick(PointerEventData* eventData) {
  if (eventData && eventData->button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData*) { Press(); }

}  // namespace engine
