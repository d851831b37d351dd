// Internal: the frame calls. Components whose type overrides Update or LateUpdate sit in flat lists
// (a frame walks them without touching any other component); components enabled for the first
// time wait for their Start at the beginning of the next frame.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {

class FramePhases {
 public:
  // Lists the component for the frame calls its type overrides.
  void Enlist(Component* c);
  // Takes it off the lists (before it goes).
  void Delist(Component* c);
  void QueueStart(Component* c);

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  // Closes the gaps that delisted components left (between frames).
  void Compact();
  void Clear();

 private:
  void RunPhase(std::vector<Component*>& list, void (Component::*call)(), const char* what);

  std::vector<Component*> updaters_;      // components whose type overrides Update
  std::vector<Component*> lateUpdaters_;  // ... and LateUpdate
  bool needCompact_ = false;
  std::vector<Ref<Component>> pendingStart_;
};

}  // namespace engine
