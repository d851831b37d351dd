#include "widgets/ui_select_base.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

engine::Ref<UISelectBase> UISelectBase::curSelectBase;

namespace {
[[maybe_unused]] const bool resetAdded =
    (engine::Engine::AddTestReset(2, "UISelectBase", &UISelectBase::ResetForTests), true);
}  // namespace

void UISelectBase::ResetForTests() { curSelectBase.reset(); }

void UISelectBase::OnSelect(engine::BaseEventData*) {
  // Also when this item is the choice already: its marks blink off and its actionUnSelect runs.
  // That action may destroy this item; then there is nothing left to select.
  engine::Ref<UISelectBase> self(this);
  if (UISelectBase* previous = curSelectBase.get()) previous->OnDeselect();
  if (!self) return;
  OnSelect();
  if (IsRemoteMode()) PlaceCursor(!isHideCursor);
  CurSelectBase = this;
  CurSelectTrans = SelectTrans;
  if (actionOnSelect) actionOnSelect();
}

void UISelectBase::OnSelect() {
  Highlight().gameObject()->SetActive(true);
  if (engine::GameObject* marker = objSelect.get()) marker->SetActive(true);
  curSelectBase = this;
}

void UISelectBase::OnDeselect() {
  Highlight().gameObject()->SetActive(false);
  if (engine::GameObject* marker = objSelect.get()) marker->SetActive(false);
  if (IsCurrent()) DropCurrent();
  if (actionUnSelect) actionUnSelect();
}

void UISelectBase::OnDisable() {
  HideHighlight();
  if (!IsCurrent()) return;
  transform()->set_localScale({1, 1, 1});
  DropCurrent();
  ClearSelectionIfMine();
}
