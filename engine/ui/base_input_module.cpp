/*
 * Shared groundwork for input modules: finding the event system beside the module, withdrawing
 * from it on disable, and turning an axis pair into a move event.
 */
#include "engine/ui/base_input_module.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"

namespace engine {

EventSystem* BaseInputModule::eventSystem() const { return gameObject() ? GetComponent<EventSystem>() : nullptr; }

void BaseInputModule::OnEnable() {}

void BaseInputModule::OnDisable() {
  // The event system lets go of a module that is no longer enabled, so that it never processes.
  EventSystem* es = eventSystem();
  if (es && es->currentModule_.get() == this) {
    // Cleared before DeactivateModule runs, so an override no longer finds this module as the
    // current one.
    es->currentModule_.reset();
    DeactivateModule();
  }
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
  if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
  // The larger axis wins and a tie goes to the vertical one: (0.8, 0.3) is Right, (1, 1) is Up.
  if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

AxisEventData BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
  AxisEventData data(eventSystem());
  data.moveVector = {x, y};
  data.moveDir = DetermineMoveDirection(x, y, moveDeadZone);
  return data;
}

}  // namespace engine
