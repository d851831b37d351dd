/*
 * Binds UI navigation to a fixed set of keys: each override here passes its list of arrow, submit
 * or cancel keys to a shared bindings helper and returns the answer, keeping no state between
 * calls.
 */
#include "engine/ui/standalone_input_module.h"

#include "engine/ui/module_bindings.h"

namespace engine {

using namespace module_bindings;

Vector2 StandaloneInputModule::GetRawMoveVector() const {
  return MoveVector({KeyCode::LeftArrow}, {KeyCode::RightArrow}, {KeyCode::UpArrow}, {KeyCode::DownArrow});
}
bool StandaloneInputModule::MoveKeyDown() const {
  return AnyDown({KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow});
}
bool StandaloneInputModule::SubmitDown() const {
  return AnyDown({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space, KeyCode::JoystickButton0});
}
bool StandaloneInputModule::CancelDown() const { return AnyDown({KeyCode::Escape}); }

}  // namespace engine
