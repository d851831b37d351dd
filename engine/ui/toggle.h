// A toggle: a selectable that flips isOn when clicked with the left pointer button or submitted,
// shows its check-mark graphic while on, and tells onValueChanged the new state. Setting isOn from
// code tells it too (SetIsOnWithoutNotify does not).
//
//   toggle->onValueChanged.Add([](bool on) { ... });
#pragma once

#include "engine/core/multicast.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Ref<Graphic> graphic;  // the check mark
  Multicast<void(bool)> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  void OnPointerClick(PointerEventData* eventData) override;
  void OnSubmit(BaseEventData* eventData) override;

 protected:
  void OnEnable() override;
  // The check mark set after the toggle was added shows the state from the first frame.
  void Start() override { ShowCheckMark(); }

 private:
  void Set(bool on, bool notify);
  void InternalToggle();
  void ShowCheckMark();

  bool isOn_ = false;
};

}  // namespace engine
