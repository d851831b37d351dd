// A selectable control that passes its select and deselect on to hooks, after its own state
// transition: for logic that reacts to focus without a component class of its own.
//
//   auto* s = go->AddComponent<SMonoForSelectable>();
//   s->OnMonoSelect = [] { ShowHint(); };
#pragma once

#include <functional>

#include "engine/ui/selectable.h"

class SMonoForSelectable : public engine::Selectable {
 public:
  SMonoForSelectable() = default;
  SMonoForSelectable(const SMonoForSelectable&) = default;

  std::function<void()> OnMonoSelect;
  std::function<void()> OnMonoDeselect;

  void OnSelect(engine::BaseEventData* eventData) override;
  void OnDeselect(engine::BaseEventData* eventData) override;
};
