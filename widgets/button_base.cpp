/*
 * Turns select, deselect and disable events into changes of highlight, scale and cursor; selecting
 * and deselecting run their optional callback last.
 */
#include "widgets/button_base.h"

#include "engine/core/game_object.h"
#include "foundation/app_config.h"

namespace {
// Takes focus as in remote mode; what the sign -1 stands for is the backend's to say.
bool TakesFocusAsRemote() { return AppConfig::SYSTEM_PLATFORM == 1 || AppConfig::SYSTEM_PLATFORM == -1; }
}  // namespace

void ButtonBase::OnSelect(engine::BaseEventData*) {
  Highlight().gameObject()->SetActive(true);
  if (TakesFocusAsRemote()) {
    PlaceCursor(true);
    CurSelectTrans = SelectTrans;
    if (IsScaleForSelect) transform()->set_localScale({kFocusScale, kFocusScale, kFocusScale});
  }
  if (actionOnSelect) actionOnSelect();
}

void ButtonBase::OnDeselect(engine::BaseEventData*) {
  Highlight().gameObject()->SetActive(false);
  // If another item is already current, this one's scale and the cursor are left alone.
  if (IsRemoteMode() && IsCurrent()) {
    transform()->set_localScale({1, 1, 1});
    DropCurrent();
  }
  if (actionUnSelect) actionUnSelect();
}

void ButtonBase::OnPointerClick(engine::PointerEventData*) {}

void ButtonBase::OnDisable() {
  HideHighlight();
  // The highlight goes in any mode, but only the current item in remote mode gives back its scale
  // and the selection.
  if (!IsRemoteMode() || !IsCurrent()) return;
  transform()->set_localScale({1, 1, 1});
  DropCurrent();
  ClearSelectionIfMine();
}
