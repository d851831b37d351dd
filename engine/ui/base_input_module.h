// Base of the UI input modules: a component beside the EventSystem that turns the frame's input into
// UI events. The event system calls Process once per frame on its current module; ActivateModule
// and DeactivateModule when it changes modules.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/axis_event_data.h"
#include "engine/ui/base_event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class EventSystem;

class BaseInputModule : public UIBehaviour {
 public:
  // The event system on the same object; null when there is none.
  EventSystem* eventSystem() const;

  virtual void Process() = 0;
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  virtual bool IsPointerOverGameObject(int pointerId) const { (void)pointerId; return false; }

 protected:
  BaseInputModule() = default;
  BaseInputModule(const BaseInputModule&) = default;

  void OnEnable() override;
  void OnDisable() override;

  // Fresh event data for this frame's key events.
  BaseEventData GetBaseEventData() { return BaseEventData(eventSystem()); }
  // A move event; moveDir is the axis with the larger magnitude, none inside the dead zone.
  AxisEventData GetAxisEventData(float x, float y, float moveDeadZone);
  static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
};

}  // namespace engine
