// Where the picture goes: one interface with a window implementation (WindowDisplay, when there is
// a display to open it on) and a software one that keeps the picture in memory and writes PNG
// snapshots (SnapshotDisplay). An attached display draws at the end of every engine frame, after
// the late calls and the UI's rebuild, so that it shows everything the frame changed.
//
//   SnapshotDisplay shots("/tmp/shots");
//   shots.Attach();
//   engine::Engine::Run(10);
//   shots.Finish();
#pragma once

#include "engine/core/engine.h"

namespace engine {

class Display {
 public:
  virtual ~Display();
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Draws the current picture and shows it (a window) or keeps it (a snapshot).
  virtual void Present() = 0;
  // Called once when the program ends, after the last frame.
  virtual void Finish() {}

  // Brings the UI up to date and presents at the end of every frame, until Detach (or the engine
  // forgets its services when reset between tests).
  void Attach();
  void Detach();
  bool attached() const;

 private:
  Engine::ServiceId service_ = 0;
};

}  // namespace engine
