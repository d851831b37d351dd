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
  // The end of a run: every scene object is destroyed (their OnDisable and OnDestroy run) and every
  // routine ends, so that nothing of the scene outlives the program's main function.
  static void Shutdown();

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
  // queued work, and puts time, input and overrides back to their start; then runs every reset
  // added with AddTestReset. Tests call it between cases: it is the one reset of all shared state.
  static void ResetForTests();
  // Adds the reset of a singleton of a layer above the engine (which the engine cannot name) to
  // ResetForTests. `layer` is how far the owner's folder stands above the engine core (1 for a
  // layer on the engine alone, one more per layer between). Resets run after the engine's own,
  // upper layers first and by name within a layer: the engine's teardown may touch a singleton
  // above it and a singleton's teardown one below it, and what they make is dropped by the resets
  // that follow.
  // Adding the same layer and name again keeps one entry. Registered on first use of the
  // singleton, so only what a program has used is reset. Thread-safe.
  static void AddTestReset(int layer, std::string name, std::function<void()> reset);
};

}  // namespace engine
