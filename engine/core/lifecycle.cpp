#include "engine/core/lifecycle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/console.h"
#include "engine/core/construction.h"
#include "engine/core/frame_phases.h"
#include "engine/core/hierarchy.h"
#include "engine/core/object_registry.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

Lifecycle::Lifecycle(ObjectRegistry& objects, Hierarchy& hierarchy, FramePhases& frames, RoutineScheduler& routines,
                     Construction& construction)
    : objects_(objects), hierarchy_(hierarchy), frames_(frames), routines_(routines), construction_(construction) {}

void Lifecycle::Invoke(Component* c, const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Exception in ") + what + " of " + c->name() + ": " + e.what());
  } catch (...) {
    Debug::LogError(std::string("Exception in ") + what + " of " + c->name());
  }
}

void Lifecycle::Attached(Component* c) {
  frames_.Enlist(c);
  GameObject* go = c->owner_;
  if (go->isAsset() || construction_.active()) return;
  if (!go->activeInHierarchy()) return;
  c->awoken_ = true;
  Invoke(c, "Awake", [c] { c->Awake(); });
  if (c->alive() && c->enabled_ && !c->enabledState_ && go->activeInHierarchy()) {
    c->enabledState_ = true;
    Invoke(c, "OnEnable", [c] { c->OnEnable(); });
    frames_.QueueStart(c);
  }
}

void Lifecycle::SetEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  GameObject* go = c->owner_;
  if (!go || go->isAsset() || c->destroying_ || !c->awoken_ || !go->activeInHierarchy()) return;
  if (enabled && !c->enabledState_) {
    c->enabledState_ = true;
    Invoke(c, "OnEnable", [c] { c->OnEnable(); });
    frames_.QueueStart(c);
  } else if (!enabled && c->enabledState_) {
    c->enabledState_ = false;
    Invoke(c, "OnDisable", [c] { c->OnDisable(); });
  }
}

void Lifecycle::ActiveChanged(GameObject* go, bool wasActive) {
  if (go->isAsset() || construction_.active()) return;
  bool now = go->activeInHierarchy();
  if (now != wasActive) Propagate(go, now);
}

void Lifecycle::Propagate(GameObject* go, bool nowActive) {
  if (go->destroying_) return;
  if (nowActive && !go->activeSelf_) return;
  Ref<GameObject> keep(go);
  for (size_t i = 0; i < go->components_.size() && keep; ++i) {
    Component* c = go->components_[i].get();
    if (c->destroying_) continue;
    if (nowActive) {
      if (!c->awoken_) {
        c->awoken_ = true;
        Invoke(c, "Awake", [c] { c->Awake(); });
      }
      if (c->alive() && c->enabled_ && !c->enabledState_ && go->activeInHierarchy()) {
        c->enabledState_ = true;
        Invoke(c, "OnEnable", [c] { c->OnEnable(); });
        frames_.QueueStart(c);
      }
    } else {
      if (c->enabledState_) {
        c->enabledState_ = false;
        Invoke(c, "OnDisable", [c] { c->OnDisable(); });
      }
      routines_.StopAll(c);
    }
  }
  if (!keep) return;
  std::vector<Transform*> children;
  for (int i = 0; i < go->transform_->childCount(); ++i) children.push_back(go->transform_->GetChild(i));
  for (Transform* t : children) {
    Ref<Transform> rt(t);
    if (rt) Propagate(t->gameObject(), nowActive);
  }
}

void Lifecycle::WakeBuilt(const std::vector<Ref<GameObject>>& built) {
  // Parents before children, in creation order.
  for (auto& r : built) {
    GameObject* go = r.get();
    if (!go || go->isAsset() || !go->activeInHierarchy()) continue;
    for (size_t i = 0; i < go->components_.size() && r; ++i) {
      Component* c = go->components_[i].get();
      if (c->destroying_ || c->awoken_) continue;
      c->awoken_ = true;
      Invoke(c, "Awake", [c] { c->Awake(); });
    }
  }
  for (auto& r : built) {
    GameObject* go = r.get();
    if (!go || go->isAsset() || !go->activeInHierarchy()) continue;
    for (size_t i = 0; i < go->components_.size() && r; ++i) {
      Component* c = go->components_[i].get();
      if (c->destroying_ || !c->awoken_ || !c->enabled_ || c->enabledState_) continue;
      c->enabledState_ = true;
      Invoke(c, "OnEnable", [c] { c->OnEnable(); });
      frames_.QueueStart(c);
    }
  }
}

void Lifecycle::DestroyNow(Object* obj) {
  if (!obj || !obj->alive()) return;
  if (auto* c = dynamic_cast<Component*>(obj)) {
    if (c->destroying_) return;
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("Destroying the transform of " + c->name() + " is not allowed; destroy its object");
      return;
    }
    c->destroying_ = true;
    if (c->enabledState_) {
      c->enabledState_ = false;
      Invoke(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->awoken_) Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->life_->alive = false;
    frames_.Delist(c);
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
      std::unique_ptr<Component> doomed = std::move(*it);
      list.erase(it);
      objects_.Release(std::move(doomed));
    }
    return;
  }
  auto* go = dynamic_cast<GameObject*>(obj);
  if (!go || go->destroying_) return;
  std::vector<GameObject*> subtree = Hierarchy::Subtree(go);
  for (GameObject* o : subtree) o->destroying_ = true;
  for (GameObject* o : subtree)
    for (auto& c : o->components_)
      if (c->enabledState_) {
        c->enabledState_ = false;
        Component* raw = c.get();
        Invoke(raw, "OnDisable", [raw] { raw->OnDisable(); });
      }
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* raw = o->components_[i].get();
      raw->destroying_ = true;
      if (raw->awoken_) Invoke(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
    }
  hierarchy_.Detach(go->transform_);
  for (GameObject* o : subtree) {
    o->life_->alive = false;
    for (auto& c : o->components_) {
      c->life_->alive = false;
      frames_.Delist(c.get());
    }
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) objects_.Remove(*it);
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

void Lifecycle::Clear() { pendingDestroy_.clear(); }

}  // namespace engine
