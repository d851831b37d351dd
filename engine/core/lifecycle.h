// Internal: the lifecycle dispatcher. It runs Awake, OnEnable, OnDisable and OnDestroy as objects
// are created, activated, deactivated and destroyed, and the pause and quit notifications.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Construction;
class FramePhases;
class Hierarchy;
class ObjectRegistry;
class RoutineScheduler;

class Lifecycle {
 public:
  Lifecycle(ObjectRegistry& objects, Hierarchy& hierarchy, FramePhases& frames, RoutineScheduler& routines,
            Construction& construction);

  // A component has just been put on its object.
  void Attached(Component* c);
  void SetEnabled(Component* c, bool enabled);
  // The object's own flag or its parent has changed; `wasActive` is its activeInHierarchy before.
  void ActiveChanged(GameObject* go, bool wasActive);
  // Wakes what a finished build made: every Awake first, then every OnEnable, in creation order.
  void WakeBuilt(const std::vector<Ref<GameObject>>& built);

  void DestroyNow(Object* obj);
  void DestroyLater(Object* obj);
  void RunDeferredDestroys();

  void NotifyPause(bool paused);
  void NotifyQuit();
  void Clear();

 private:
  void Invoke(Component* c, const char* what, const std::function<void()>& fn);
  void Propagate(GameObject* go, bool nowActive);
  void Broadcast(const std::function<void(Component*)>& fn);

  ObjectRegistry& objects_;
  Hierarchy& hierarchy_;
  FramePhases& frames_;
  RoutineScheduler& routines_;
  Construction& construction_;
  std::vector<Ref<Object>> pendingDestroy_;
};

}  // namespace engine
