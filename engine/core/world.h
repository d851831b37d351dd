// Internal: the one world that holds every scene and asset object, made of the parts that each do
// one job:
//   ObjectRegistry    owns the objects and frees what is destroyed
//   Hierarchy         scene roots and parent-child links
//   Lifecycle         Awake, OnEnable, OnDisable, OnDestroy; activation and destruction
//   Construction      objects built together wake together
//   FramePhases       Start, Update and LateUpdate
//   RoutineScheduler  waiting routines
// Scenes (SceneManager) and templates (Resources) keep their own data in their facades.
#pragma once

#include "engine/core/construction.h"
#include "engine/core/frame_phases.h"
#include "engine/core/hierarchy.h"
#include "engine/core/lifecycle.h"
#include "engine/core/object_registry.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

class World {
 public:
  static World& Get();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  ObjectRegistry& objects() { return objects_; }
  Hierarchy& hierarchy() { return hierarchy_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  Construction& construction() { return construction_; }
  FramePhases& frames() { return frames_; }
  RoutineScheduler& routines() { return routines_; }

  bool inFrame() const { return inFrame_; }
  void set_inFrame(bool inFrame) { inFrame_ = inFrame; }

  // Destroys every object (kept and asset objects too) and forgets every routine and queued call.
  void Clear();

 private:
  World();

  ObjectRegistry objects_;
  Hierarchy hierarchy_;
  FramePhases frames_;
  RoutineScheduler routines_;
  Lifecycle lifecycle_;
  Construction construction_;
  bool inFrame_ = false;
};

}  // namespace engine
