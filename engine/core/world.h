// Internal: the one world that owns every scene and asset object and drives the lifecycle.
#pragma once

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {

class World {
 public:
  static World& Get();

  // Objects
  GameObject* NewObject(const std::string& name, Transform* parent);
  void DestroyNow(Object* obj);
  void DestroyLater(Object* obj);
  void RunDeferredDestroys();
  std::vector<Transform*>& roots() { return roots_; }
  void Adopt(Transform* child, Transform* parent, int index = -1);  // hierarchy bookkeeping only
  void Detach(Transform* t);

  // Lifecycle
  void OnAttached(Component* c);
  void SetComponentEnabled(Component* c, bool enabled);
  void ActiveChanged(GameObject* go, bool wasActive);
  void PropagateActive(GameObject* go, bool nowActive);
  bool constructing() const { return constructionDepth_ > 0; }
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();
  void MarkAsset(GameObject* root);

  // Frame phases
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunPhase(std::vector<Component*>& list, void (Component::*call)(), const char* what);
  void RunRoutines();
  void Broadcast(const std::function<void(Component*)>& fn);
  void NotifyPause(bool paused) { Broadcast([paused](Component* c) { c->OnApplicationPause(paused); }); }
  void NotifyQuit() { Broadcast([](Component* c) { c->OnApplicationQuit(); }); }
  void Compact();
  void Unslot(Component* c);

  // Routines
  RoutineId StartRoutine(Component* host, Routine r);
  void StopRoutine(Component* host, RoutineId id);
  void StopRoutines(Component* host);

  void Clear();

  static Component* CloneComponent(const Component& c, GameObject* dst);
  static void CopyTransformKind(const Transform& src, GameObject* dst);
  static void NotifyCloned(Component* c, const CloneMap& map);
  static void KeepOnLoad(GameObject* go);

  // Scenes and templates
  std::map<std::string, std::function<void()>> scenes;
  std::string activeScene;
  std::optional<std::string> pendingScene;
  void LoadSceneNow(const std::string& name);
  std::map<std::string, std::function<GameObject*()>> templates;
  std::map<std::string, Ref<GameObject>> templateCache;
  std::map<std::string, std::string> texts;

  bool inFrame = false;

 private:
  using Handle = std::coroutine_handle<Routine::promise_type>;
  struct RoutineEntry {
    RoutineId id;
    Ref<Component> host;
    Handle h;
    RoutineId waitingOn = 0;
    int suspendedFrame = 0;
    bool running = false;
    bool finished = false;
  };
  void Resume(RoutineEntry* e);
  void ResumeChain(RoutineEntry* e);
  RoutineEntry* FindRoutine(RoutineId id);
  void Invoke(Component* c, const char* what, const std::function<void()>& fn);
  void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);

  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Component*> updaters_;      // components whose type overrides Update
  std::vector<Component*> lateUpdaters_;  // ... and LateUpdate
  bool needCompact_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  int constructionDepth_ = 0;
  std::vector<Ref<GameObject>> constructed_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineId nextRoutine_ = 1;
};

}  // namespace engine
