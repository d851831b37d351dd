// Lifecycle hooks (SMono) plus select and deselect hooks for any object the event system selects.
// The hooks are crossed, as the game logic has always wired them: a select invokes
// `OoMonoDeselect` and a deselect invokes `OoMonoSelect`.
//
//   auto* s = go->AddComponent<SMonoSelect>();
//   s->OoMonoDeselect = [] { /* runs when the object is selected */ };
#pragma once

#include <functional>

#include "engine/ui/event_handlers.h"
#include "foundation/smono.h"

class SMonoSelect : public SMono, public engine::ISelectHandler, public engine::IDeselectHandler {
 public:
  SMonoSelect() = default;
  SMonoSelect(const SMonoSelect&) = default;

  std::function<void()> OoMonoSelect;
  std::function<void()> OoMonoDeselect;

  void OnSelect(engine::BaseEventData* eventData) override;
  void OnDeselect(engine::BaseEventData* eventData) override;
};
