/*
 * Each override runs the Selectable handler before its hook; an empty std::function is skipped,
 * since calling it would throw.
 */
#include "widgets/s_mono_for_selectable.h"

void SMonoForSelectable::OnSelect(engine::BaseEventData* eventData) {
  Selectable::OnSelect(eventData);
  if (OnMonoSelect) OnMonoSelect();
}

void SMonoForSelectable::OnDeselect(engine::BaseEventData* eventData) {
  Selectable::OnDeselect(eventData);
  if (OnMonoDeselect) OnMonoDeselect();
}
