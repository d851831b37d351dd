// The main loop. One frame: input (with queued messages and main-thread posts), frame services,
// first runs, frame calls, waiting routines, late calls, late frame services, deferred destroys.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine {
 public:
  // Runs one frame of `dt` seconds (unscaled). Under the manual clock real time moves by dt too.
  static void Step(float dt);
  // Runs frames paced at the target frame rate until Application::Quit, or `maxFrames` (> 0).
  static void Run(int maxFrames = 0);

  // Pause and resume, and the quit notification, to every woken component on an active object.
  static void SetPaused(bool paused);
  static void NotifyQuit();

  // Per-frame work of engine services (HTTP pump, socket events), run after input each frame.
  using ServiceId = int;
  static ServiceId AddFrameService(std::function<void()> fn);
  // Work that must see everything the frame changed (the UI's layout and mesh rebuild before
  // drawing), run after the late calls. Removed and queried like the others.
  static ServiceId AddLateFrameService(std::function<void()> fn);
  static void RemoveFrameService(ServiceId id);
  static bool HasFrameService(ServiceId id);

  // Thread-safe: runs `fn` on the main thread at the start of the next frame.
  static void PostToMainThread(std::function<void()> fn);
  // Thread-safe: a one-string message to the active object of that name, delivered at the start of
  // the next frame (how the Android part calls the shell).
  static void SendMessage(const std::string& objectName, const std::string& method, const std::string& arg);

  static bool inFrame();
  static bool isMainThread();

  // Destroys every object (kept and asset objects too), forgets cached templates, services and
  // queued work, and puts time, input and overrides back to their start. Tests call it between cases.
  static void ResetForTests();
};

}  // namespace engine
