// Keys, joystick buttons and the pointer (mouse or touch: a position in screen pixels, origin at the
// bottom-left, and buttons 0 left, 1 right, 2 middle). Events are injected (by the executable's
// reader, by tests) and take effect at the start of the next frame.
//
//   Input::InjectPointerPosition({120, 40});
//   Input::InjectMouseButtonPress(0);
//   Engine::Step(dt);  // now mousePosition() is (120, 40, 0) and GetMouseButtonDown(0) holds
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

// Key codes as the game logic names them.
namespace KeyCode {
constexpr int None = 0;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int LineFeed = 10;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int A = 97;
constexpr int D = 100;
constexpr int S = 115;
constexpr int W = 119;
constexpr int Delete = 127;
constexpr int KeypadEnter = 271;
constexpr int UpArrow = 273;
constexpr int DownArrow = 274;
constexpr int RightArrow = 275;
constexpr int LeftArrow = 276;
constexpr int Home = 278;
constexpr int End = 279;
constexpr int Menu = 319;
constexpr int JoystickButton0 = 330;   // button 0 of any joystick
constexpr int Joystick1Button0 = 350;
constexpr int Joystick2Button0 = 370;  // button 0 of the second joystick
}  // namespace KeyCode

class Input {
 public:
  static bool GetKeyDown(int key);  // went down in this frame
  static bool GetKey(int key);      // held
  static bool GetKeyUp(int key);    // went up in this frame
  static bool anyKeyDown();

  // Thread-safe; applied at the start of the next frame.
  static void InjectKeyDown(int key);
  static void InjectKeyUp(int key);
  // Down in the next frame and up in the frame after.
  static void InjectKeyPress(int key);

  // The text typed in this frame (UTF-8), as the keyboard's text input delivers it; text fields
  // read it, keys such as Backspace and Return come as key events.
  static const std::string& inputString();
  // Thread-safe; typed in the next frame.
  static void InjectText(const std::string& utf8);

  // The pointer's position in screen pixels (z is 0); it stays where it was last put.
  static Vector3 mousePosition();
  static bool GetMouseButtonDown(int button);  // went down in this frame
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonUp(int button);    // went up in this frame

  // Thread-safe; applied at the start of the next frame, in the order injected (a move and then a
  // press reads as a press at the new place).
  static void InjectPointerPosition(Vector2 position);
  static void InjectMouseButtonDown(int button);
  static void InjectMouseButtonUp(int button);
  // Down in the next frame and up in the frame after.
  static void InjectMouseButtonPress(int button);

 private:
  friend class Engine;
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
