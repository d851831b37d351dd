// A focus item of the one radio group of the process: the item last selected is the group's choice
// and keeps its marker (`objSelect`) shown while focus moves on to other controls, until another
// item of the group is selected or the logic takes the choice off with OnDeselect(). The OK keys
// do not submit these items; the cursor follows the current one. With `isHideCursor` the cursor
// stays hidden (in remote mode) while the item has focus.
//
//   auto* tab = tabObject->AddComponent<UISelectBase>();
//   tab->SelectTrans = tabHighlight->transform();
//   tab->objSelect = tabMarker;
//   tab->OnSelect();            // the logic makes it the choice without moving focus
#pragma once

#include "widgets/ui_select_interfacce.h"

class UISelectBase : public UISelectInterfacce {
 public:
  UISelectBase() = default;
  UISelectBase(const UISelectBase&) = default;

  engine::Ref<engine::GameObject> objSelect;
  bool isHideCursor = false;

  // The event system's deselect stays the plain item's: the highlight goes, the marker stays.
  using UISelectInterfacce::OnDeselect;
  // The previous choice (this very item included) is deselected first, then this item becomes the
  // choice and the current item.
  void OnSelect(engine::BaseEventData* eventData) override;

  // Makes this item the group's choice: highlight and marker shown.
  void OnSelect();
  // Takes the choice marks off: highlight and marker hidden; no longer current.
  void OnDeselect();

  static void ResetForTests();

 protected:
  static engine::Ref<UISelectBase> curSelectBase;

  void OnCloned(const engine::CloneMap& map) override {
    UISelectInterfacce::OnCloned(map);
    objSelect.Remap(map);
  }

 private:
  // The cursor follows the current item; the OK keys are not this item's.
  void StepAsCurrent() override { FollowWithCursor(); }
  void OnDisable() override;
};
