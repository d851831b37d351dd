/*
 * Forwards selection events to optional hooks, skipping an empty one.
 */
#include "widgets/s_mono_select.h"

void SMonoSelect::OnSelect(engine::BaseEventData*) {
  if (OoMonoDeselect) OoMonoDeselect();
}

void SMonoSelect::OnDeselect(engine::BaseEventData*) {
  if (OoMonoSelect) OoMonoSelect();
}
