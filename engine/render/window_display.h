// The display with a screen: an SDL window of the screen's size with a renderer (hardware when
// there is one, else software). Each present draws the picture, shows it and then reads the
// window's events: keys and the mouse go to the engine's input (see sdl_input.h), a resized
// window changes the screen's size, and closing the window (or an SDL_QUIT) asks the application
// to quit.
//
//   if (WindowDisplay::Available()) {
//     WindowDisplay window("Quorvella");   // throws std::runtime_error when it cannot open
//     window.Attach();
//     Engine::Run();                       // until the window is closed
//   }
#pragma once

#include <memory>
#include <string>

#include "engine/render/display.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SceneDrawer;

class WindowDisplay : public Display {
 public:
  // Whether there is a display to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
  static bool Available();

  explicit WindowDisplay(const std::string& title);
  ~WindowDisplay() override;

  void Present() override;
  // Reads the waiting window events into the engine (Present does it after drawing).
  void PumpEvents();

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const SceneDrawer& drawer() const { return *drawer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneDrawer> drawer_;
};

}  // namespace engine
