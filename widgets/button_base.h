// A focus item that grows to 1.2 times its size while it has focus in remote mode and submits on
// the remote's OK keys. With a platform sign of -1 it takes focus as in remote mode but keeps it
// (and its size) when deselected, until another item takes over; with any other sign than 1 and -1
// it never becomes current.
//
//   auto* b = okButton->AddComponent<ButtonBase>();
//   b->SelectTrans = okHighlight->transform();
//   b->IsScaleForSelect = false;   // a button that must keep its size
#pragma once

#include "widgets/ui_select_interfacce.h"

namespace engine {
class PointerEventData;
}

class ButtonBase : public UISelectInterfacce {
 public:
  ButtonBase() = default;
  ButtonBase(const ButtonBase&) = default;

  bool IsScaleForSelect = true;
  static constexpr float kFocusScale = 1.2f;

  void OnDeselect(engine::BaseEventData* eventData) override;
  void OnSelect(engine::BaseEventData* eventData) override;
  // Does nothing: a click reaches the button's own Button.
  void OnPointerClick(engine::PointerEventData* eventData);

 private:
  // Update is the plain item's: the OK keys and the cursor follow.
  void OnDisable() override;
};
