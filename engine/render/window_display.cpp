/*
 * Owns an SDL window and its renderer and runs one frame of output and input per Present: the
 * scene is drawn, shown, and then the pending events are drained. Events go three ways: closing
 * requests quit, a size change updates Screen, and the rest become engine input.
 */
#include "engine/render/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/sdl_input.h"

namespace engine {

// A variable that is set but empty counts as no display.
bool WindowDisplay::Available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

WindowDisplay::WindowDisplay(const std::string& title) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             std::max(1, Screen::width()), std::max(1, Screen::height()), SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    // Read before the cleanup, whose SDL calls could replace the message. The destructor doesn't
    // run when a constructor throws, so the window and the subsystem are released by hand.
    std::string why = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window: " + why);
  }
  drawer_ = std::make_unique<SceneDrawer>(renderer_);
}

WindowDisplay::~WindowDisplay() {
  Detach();
  // The drawer was given the renderer, so it goes first.
  drawer_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::Present() {
  drawer_->Draw();
  SDL_RenderPresent(renderer_);
  PumpEvents();
}

void WindowDisplay::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Quitting doesn't leave the loop; events still queued are handled.
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      Application::Quit();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      Screen::SetResolution(e.window.data1, e.window.data2);
    } else {
      InjectSdlInput(e, Screen::height());
    }
  }
}

}  // namespace engine
