// The UI input module of the new input system, the one the shell enables instead of the standalone
// module on newer systems. Its default actions: the arrow keys and W, A, S, D navigate; Return,
// keypad Enter and button 0 of any joystick submit; Escape cancels; the mouse points, clicks and
// drags. A held direction repeats after moveRepeatDelay seconds, every moveRepeatRate seconds.
#pragma once

#include "engine/ui/pointer_input_module.h"

namespace engine {

class InputSystemUIInputModule : public PointerInputModule {
 public:
  float moveRepeatDelay = 0.5f;
  float moveRepeatRate = 0.1f;

 protected:
  Vector2 GetRawMoveVector() const override;
  bool MoveKeyDown() const override;
  bool SubmitDown() const override;
  bool CancelDown() const override;
  float RepeatDelay() const override { return moveRepeatDelay; }
  float RepeatInterval() const override { return moveRepeatRate; }
};

}  // namespace engine
