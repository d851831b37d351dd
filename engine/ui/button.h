// A button: a selectable whose click (left pointer button pressed and released on it) or submit
// (the OK key while it is the selection) runs its onClick handlers, when it is enabled and
// interactable.
//
//   button->onClick.Add([] { ... });
#pragma once

#include "engine/core/multicast.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Multicast<void()> onClick;

  void OnPointerClick(PointerEventData* eventData) override;
  void OnSubmit(BaseEventData* eventData) override;

 private:
  void Press();
};

}  // namespace engine
