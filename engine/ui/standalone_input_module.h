// The legacy UI input module: the arrow keys navigate; Return, keypad Enter, Space and button 0 of
// any joystick submit; Escape cancels; the mouse points, clicks and drags. A held arrow repeats after
// repeatDelay seconds, inputActionsPerSecond times a second.
//
//   GameObject* es = GameObject::Create("EventSystem");
//   es->AddComponent<EventSystem>();
//   es->AddComponent<StandaloneInputModule>();
#pragma once

#include "engine/ui/pointer_input_module.h"

namespace engine {

class StandaloneInputModule : public PointerInputModule {
 public:
  float inputActionsPerSecond = 10;
  float repeatDelay = 0.5f;

 protected:
  Vector2 GetRawMoveVector() const override;
  bool MoveKeyDown() const override;
  bool SubmitDown() const override;
  bool CancelDown() const override;
  float RepeatDelay() const override { return repeatDelay; }
  float RepeatInterval() const override { return inputActionsPerSecond > 0 ? 1 / inputActionsPerSecond : 0; }
};

}  // namespace engine
