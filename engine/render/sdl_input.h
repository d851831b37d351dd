// SDL's keyboard and mouse as the engine's input: the arrow keys, Return (OK), Escape and
// Backspace (back) and Home act as the remote; the keypad's Enter is the engine's KeypadEnter, the
// application's Menu key its Menu, printable keys their own characters. The mouse is the pointer:
// positions turn to screen pixels with the origin at the bottom-left, buttons left, right and middle
// to 0, 1 and 2. Held keys repeating do not go down again.
//
//   SDL_Event e;
//   while (SDL_PollEvent(&e)) InjectSdlInput(e, Screen::height());
#pragma once

#include <SDL.h>

namespace engine {

// The engine's key code for an SDL key; KeyCode::None for a key the shell does not use.
int EngineKeyFor(SDL_Keycode key);
// Hands a key or mouse event to the engine's input (effective at the next frame); false for any
// other event, or a key the shell does not use.
bool InjectSdlInput(const SDL_Event& event, int screenHeight);

}  // namespace engine
