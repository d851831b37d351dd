/*
 * Answers the pointer module's questions about navigation, submit and cancel by passing fixed key
 * lists to the helpers of module_bindings.
 */
#include "engine/ui/input_system_ui_input_module.h"

#include "engine/ui/module_bindings.h"

namespace engine {

using namespace module_bindings;

Vector2 InputSystemUIInputModule::GetRawMoveVector() const {
  return MoveVector({KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}, {KeyCode::UpArrow, KeyCode::W},
                    {KeyCode::DownArrow, KeyCode::S});
}
// Lists the same eight keys as GetRawMoveVector; a key added to one belongs in the other, so that
// press and direction agree.
bool InputSystemUIInputModule::MoveKeyDown() const {
  return AnyDown({KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::A, KeyCode::D,
                  KeyCode::W, KeyCode::S});
}
bool InputSystemUIInputModule::SubmitDown() const {
  return AnyDown({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::JoystickButton0});
}
bool InputSystemUIInputModule::CancelDown() const { return AnyDown({KeyCode::Escape}); }

}  // namespace engine
