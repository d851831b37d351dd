/*
 * Translates SDL events into calls on Input. The key or button is mapped first, and an event with
 * no mapping is refused with false before it touches Input. Pointer positions are flipped to a
 * bottom-left origin on the way.
 */
#include "engine/render/sdl_input.h"

#include "engine/core/input.h"

namespace engine {

// Named keys are matched first; the rest pass by value if they lie from space (32) to z (122), so
// the A key gives 97 and Delete (127) gives None.
int EngineKeyFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a remote's back key
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_HOME:
    case SDLK_AC_HOME: return KeyCode::Home;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_TAB: return KeyCode::Tab;
    default: break;
  }
  // Printable keys are their characters in both numberings (SDL names letters in lower case).
  if (key >= SDLK_SPACE && key <= SDLK_z) return static_cast<int>(key);
  return KeyCode::None;
}

namespace {
// SDL counts left, middle, right from 1, so the order changes as well as the base; -1 marks a
// button that is not passed on.
int EngineButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
// The extra 1 keeps the result a pixel index: with a height of 360, row 0 becomes 359 and row 359
// becomes 0.
Vector2 ScreenPoint(int x, int y, int screenHeight) {
  return {static_cast<float>(x), static_cast<float>(screenHeight - 1 - y)};
}
}  // namespace

bool InjectSdlInput(const SDL_Event& event, int screenHeight) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int key = EngineKeyFor(event.key.keysym.sym);
      if (key == KeyCode::None) return false;
      if (event.type == SDL_KEYUP) Input::InjectKeyUp(key);
      else if (!event.key.repeat) Input::InjectKeyDown(key);
      // True for a repeat too: it counts as handled though nothing is injected.
      return true;
    }
    case SDL_MOUSEMOTION:
      Input::InjectPointerPosition(ScreenPoint(event.motion.x, event.motion.y, screenHeight));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = EngineButton(event.button.button);
      if (button < 0) return false;
      // A click where the pointer has not been seen yet lands where it was made.
      Input::InjectPointerPosition(ScreenPoint(event.button.x, event.button.y, screenHeight));
      if (event.type == SDL_MOUSEBUTTONDOWN) Input::InjectMouseButtonDown(button);
      else Input::InjectMouseButtonUp(button);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
