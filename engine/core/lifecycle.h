// Internal: the lifecycle dispatcher. It runs Awake, OnEnable, OnDisable and OnDestroy as objects
// are created, activated, deactivated and destroyed, and the pause and quit notifications.
//
// Every hook may change what is being walked (destroy a sibling, add a component, move or
// destroy the object itself), so each pass walks a copy of the lists, checks after each call that
// what it holds still exists, and gives each component each of its calls at most once:
//   - a change of activation that a hook undoes stops the pass (the newer change has done the rest);
//   - while an object is destroyed, its subtree is fixed: its components go with it in its order,
//     children cannot be moved out or in, and a child made under it goes with it unwoken;
//   - nothing is freed while any destruction runs, so a hook still on the stack stays on live memory.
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

  // An object has just been linked into the hierarchy.
  void Adopted(GameObject* go);
  // A component has just been put on its object.
  void Attached(Component* c);
  void SetEnabled(Component* c, bool enabled);
  // The object's own flag or its parent has changed; `wasActive` is its activeInHierarchy before.
  void ActiveChanged(GameObject* go, bool wasActive);
  // Wakes what a finished build made: every Awake first, then every OnEnable, in creation order.
  void WakeBuilt(const std::vector<Ref<GameObject>>& built);
  // True from the start of the object's destruction.
  static bool Destroying(const GameObject* go) { return go->destroying_; }

  void DestroyNow(Object* obj);
  void DestroyLater(Object* obj);
  void RunDeferredDestroys();

  void NotifyPause(bool paused);
  void NotifyQuit();
  void Clear();

 private:
  void Invoke(Component* c, const char* what, const std::function<void()>& fn);
  // Awake (once), then Enable.
  void Wake(Component* c);
  // OnEnable when the component is woken, enabled and on an active object, and not enabled yet.
  void Enable(Component* c);
  void Disable(Component* c);
  void Propagate(GameObject* go, bool nowActive);
  void DestroyComponent(Component* c);
  void DestroyObject(GameObject* go);
  // Handles read none from here on; no hook of the object's components runs again but the last ones.
  static void MarkDead(GameObject* go);
  // Takes the object off the frame lists and out of the registry.
  void Release(GameObject* go);
  void Broadcast(const std::function<void(Component*)>& fn);

  ObjectRegistry& objects_;
  Hierarchy& hierarchy_;
  FramePhases& frames_;
  RoutineScheduler& routines_;
  Construction& construction_;
  std::vector<Ref<Object>> pendingDestroy_;
  int destroyDepth_ = 0;  // destructions running; frees wait until none does
};

}  // namespace engine
