#include "engine/core/lifecycle.h"

#include <algorithm>
#include <string>

#include "engine/core/console.h"
#include "engine/core/construction.h"
#include "engine/core/frame_phases.h"
#include "engine/core/guarded_call.h"
#include "engine/core/hierarchy.h"
#include "engine/core/object_registry.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

namespace {
// The components of an object as they are now; a hook may add or remove some.
std::vector<detail::Held<Component>> Snapshot(const GameObject* go) {
  std::vector<detail::Held<Component>> out;
  out.reserve(go->components().size());
  for (auto& c : go->components()) out.emplace_back(c.get());
  return out;
}
}  // namespace

Lifecycle::Lifecycle(ObjectRegistry& objects, Hierarchy& hierarchy, FramePhases& frames, RoutineScheduler& routines,
                     Construction& construction)
    : objects_(objects), hierarchy_(hierarchy), frames_(frames), routines_(routines), construction_(construction) {}

void Lifecycle::Invoke(Component* c, const char* what, const std::function<void()>& fn) {
  GuardedCall(std::string(what) + " of " + c->name(), fn);
}

void Lifecycle::Wake(Component* c) {
  if (!c->awoken_) {
    detail::Held<Component> held(c);
    c->awoken_ = true;
    Invoke(c, "Awake", [c] { c->Awake(); });
    if (!held) return;
  }
  Enable(c);
}

void Lifecycle::Enable(Component* c) {
  GameObject* go = c->owner_;
  if (c->destroying_ || go->destroying_ || !c->awoken_ || !c->enabled_ || c->enabledState_ ||
      !go->activeInHierarchy())
    return;
  detail::Held<Component> held(c);
  c->enabledState_ = true;
  Invoke(c, "OnEnable", [c] { c->OnEnable(); });
  if (held && c->enabledState_) frames_.QueueStart(c);
}

void Lifecycle::Disable(Component* c) {
  if (!c->enabledState_) return;
  c->enabledState_ = false;
  Invoke(c, "OnDisable", [c] { c->OnDisable(); });
}

void Lifecycle::Adopted(GameObject* go) {
  Transform* parent = go->transform_->parent();
  if (parent && parent->gameObject()->destroying_) MarkDead(go);
}

void Lifecycle::Attached(Component* c) {
  frames_.Enlist(c);
  GameObject* go = c->owner_;
  if (go->isAsset()) return;
  if (go->destroying_) {
    c->life_->alive = false;  // it goes with its object and never wakes
    return;
  }
  if (construction_.active()) {
    construction_.Touched(go);  // wakes when the build ends
    return;
  }
  if (go->activeInHierarchy()) Wake(c);
}

void Lifecycle::SetEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  GameObject* go = c->owner_;
  if (!go || go->isAsset() || go->destroying_ || c->destroying_) return;
  if (enabled) {
    Enable(c);
  } else {
    Disable(c);
  }
}

void Lifecycle::ActiveChanged(GameObject* go, bool wasActive) {
  if (go->isAsset() || go->destroying_) return;
  bool now = go->activeInHierarchy();
  if (now == wasActive) return;
  if (now && construction_.active()) {
    for (GameObject* o : Hierarchy::Subtree(go)) construction_.Touched(o);  // wakes when the build ends
    return;
  }
  Propagate(go, now);
}

void Lifecycle::Propagate(GameObject* go, bool nowActive) {
  detail::Held<GameObject> self(go);
  // A hook that turns the object back (or destroys it) ends this pass: the newer change has taken
  // care of the rest.
  auto superseded = [&] { return !self || go->destroying_ || go->activeInHierarchy() != nowActive; };
  for (auto& held : Snapshot(go)) {
    if (superseded()) return;
    Component* c = held.get();
    if (!c || c->destroying_) continue;
    if (nowActive) {
      Wake(c);
    } else {
      Disable(c);
      if (held) routines_.StopAll(c);
    }
  }
  std::vector<detail::Held<GameObject>> children;
  for (int i = 0; i < go->transform_->childCount(); ++i) children.emplace_back(go->transform_->GetChild(i)->gameObject());
  for (auto& held : children) {
    if (superseded()) return;
    GameObject* child = held.get();
    if (!child || child->transform_->parent() != go->transform_ || !child->activeSelf_) continue;
    Propagate(child, nowActive);
  }
}

void Lifecycle::WakeBuilt(const std::vector<Ref<GameObject>>& built) {
  auto wakeable = [](GameObject* go) { return go && !go->isAsset() && go->activeInHierarchy(); };
  // Parents before children, in creation order.
  for (auto& r : built) {
    if (!wakeable(r.get())) continue;
    for (auto& held : Snapshot(r.get())) {
      Component* c = held.get();
      if (!c || c->destroying_ || c->awoken_ || !r) continue;
      c->awoken_ = true;
      Invoke(c, "Awake", [c] { c->Awake(); });
    }
  }
  for (auto& r : built) {
    if (!wakeable(r.get())) continue;
    for (auto& held : Snapshot(r.get()))
      if (Component* c = held.get(); c && r) Enable(c);
  }
}

void Lifecycle::DestroyNow(Object* obj) {
  if (!obj || !obj->alive()) return;
  ++destroyDepth_;
  if (auto* c = dynamic_cast<Component*>(obj)) {
    DestroyComponent(c);
  } else if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyObject(go);
  }
  if (--destroyDepth_ == 0) objects_.FreeRetired();
}

void Lifecycle::DestroyComponent(Component* c) {
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("Destroying the transform of " + c->name() + " is not allowed; destroy its object");
    return;
  }
  GameObject* go = c->owner_;
  if (c->destroying_ || go->destroying_) return;  // already going, or goes with its object in its order
  c->destroying_ = true;
  c->life_->alive = false;
  Disable(c);
  if (c->awoken_ && !c->onDestroyRan_) {
    c->onDestroyRan_ = true;
    Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  if (go->destroying_) return;  // its object's destruction, begun in those calls, takes it along
  frames_.Delist(c);
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it == list.end()) return;
  std::unique_ptr<Component> doomed = std::move(*it);
  list.erase(it);
  objects_.Retire(std::move(doomed));
}

void Lifecycle::DestroyObject(GameObject* go) {
  if (go->destroying_) return;
  // Nothing in the subtree is freed before this returns (frees wait for the outermost
  // destruction), so these pointers stay good whatever the hooks do.
  const std::vector<GameObject*> subtree = Hierarchy::Subtree(go);
  for (GameObject* o : subtree) MarkDead(o);
  // Every OnDisable first, then every OnDestroy; a call a nested destruction has made already is
  // not made again.
  for (GameObject* o : subtree)
    for (auto& held : Snapshot(o))
      if (Component* c = held.get()) Disable(c);
  for (GameObject* o : subtree)
    for (auto& held : Snapshot(o)) {
      Component* c = held.get();
      if (!c || !c->awoken_ || c->onDestroyRan_) continue;
      c->onDestroyRan_ = true;
      Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  hierarchy_.Detach(go->transform_);
  // Collected again: a child made under it during those calls goes with it.
  for (GameObject* o : Hierarchy::Subtree(go)) Release(o);
}

void Lifecycle::MarkDead(GameObject* go) {
  go->destroying_ = true;
  go->life_->alive = false;
  for (auto& c : go->components_) c->life_->alive = false;
}

void Lifecycle::Release(GameObject* go) {
  MarkDead(go);
  for (auto& c : go->components_) frames_.Delist(c.get());
  objects_.Retire(go);
}

void Lifecycle::DestroyLater(Object* obj) {
  if (!obj || !obj->alive()) return;
  pendingDestroy_.emplace_back(obj);
}

void Lifecycle::RunDeferredDestroys() {
  for (int rounds = 0; !pendingDestroy_.empty() && rounds < 64; ++rounds) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& r : batch)
      if (Object* o = r.get()) DestroyNow(o);
  }
}

void Lifecycle::Broadcast(const std::function<void(Component*)>& fn) {
  std::vector<Ref<Component>> targets;
  for (GameObject* go : objects_.All()) {
    if (go->isAsset() || go->destroying_ || !go->activeInHierarchy()) continue;
    for (auto& c : go->components_)
      if (c->IsDriven() && c->awoken_ && !c->destroying_) targets.emplace_back(c.get());
  }
  for (auto& r : targets)
    if (Component* c = r.get()) Invoke(c, "notification", [&] { fn(c); });
}

void Lifecycle::NotifyPause(bool paused) {
  Broadcast([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Lifecycle::NotifyQuit() {
  Broadcast([](Component* c) { c->OnApplicationQuit(); });
}

void Lifecycle::Clear() {
  pendingDestroy_.clear();
  destroyDepth_ = 0;
}

}  // namespace engine
