#include "engine/core/world.h"

#include <algorithm>
#include <exception>

#include "engine/core/console.h"
#include "engine/core/time.h"

namespace engine {

World& World::Get() {
  static World world;
  return world;
}

// ---------------------------------------------------------------- objects

GameObject* World::NewObject(const std::string& name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* go = owned.get();
  objects_.emplace(go, std::move(owned));
  auto t = std::make_unique<Transform>();
  go->transform_ = t.get();
  go->Attach(
      std::move(t),
      [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<Transform>(static_cast<const Transform&>(c));
      },
      0);
  if (parent && parent->gameObject()->isAsset()) go->asset_ = true;
  Adopt(go->transform_, parent);
  if (constructing()) constructed_.emplace_back(go);
  return go;
}

void World::Adopt(Transform* child, Transform* parent, int index) {
  child->parent_ = parent;
  if (child->gameObject()->isAsset() && !parent) return;  // asset roots live outside the scenes
  std::vector<Transform*>& list = parent ? parent->children_ : roots_;
  if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, child);
}

void World::Detach(Transform* t) {
  std::vector<Transform*>& list = t->parent_ ? t->parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), t);
  if (it != list.end()) list.erase(it);
  t->parent_ = nullptr;
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform_->children_) CollectSubtree(c->gameObject(), out);
}

void World::Invoke(Component* c, const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Exception in ") + what + " of " + c->name() + ": " + e.what());
  } catch (...) {
    Debug::LogError(std::string("Exception in ") + what + " of " + c->name());
  }
}

void World::DestroyNow(Object* obj) {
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
    Unslot(c);
    GameObject* go = c->owner_;
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
      std::unique_ptr<Component> doomed = std::move(*it);
      list.erase(it);
    }
    return;
  }
  auto* go = dynamic_cast<GameObject*>(obj);
  if (!go || go->destroying_) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(go, subtree);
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
  Detach(go->transform_);
  for (GameObject* o : subtree) {
    o->life_->alive = false;
    for (auto& c : o->components_) {
      c->life_->alive = false;
      Unslot(c.get());
    }
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) objects_.erase(*it);
}

void World::DestroyLater(Object* obj) {
  if (!obj || !obj->alive()) return;
  pendingDestroy_.emplace_back(obj);
}

void World::RunDeferredDestroys() {
  for (int rounds = 0; !pendingDestroy_.empty() && rounds < 64; ++rounds) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& r : batch)
      if (Object* o = r.get()) DestroyNow(o);
  }
}

// ---------------------------------------------------------------- lifecycle

void World::Unslot(Component* c) {
  if (c->slotUpdate_ >= 0) {
    updaters_[c->slotUpdate_] = nullptr;
    c->slotUpdate_ = -1;
    needCompact_ = true;
  }
  if (c->slotLate_ >= 0) {
    lateUpdaters_[c->slotLate_] = nullptr;
    c->slotLate_ = -1;
    needCompact_ = true;
  }
}

void World::OnAttached(Component* c) {
  if (c->IsDriven()) {
    if (c->phases_ & Component::kUpdate) {
      c->slotUpdate_ = static_cast<int>(updaters_.size());
      updaters_.push_back(c);
    }
    if (c->phases_ & Component::kLateUpdate) {
      c->slotLate_ = static_cast<int>(lateUpdaters_.size());
      lateUpdaters_.push_back(c);
    }
  }
  GameObject* go = c->owner_;
  if (go->isAsset() || constructing()) return;
  if (!go->activeInHierarchy()) return;
  c->awoken_ = true;
  Invoke(c, "Awake", [c] { c->Awake(); });
  if (c->alive() && c->enabled_ && !c->enabledState_ && go->activeInHierarchy()) {
    c->enabledState_ = true;
    Invoke(c, "OnEnable", [c] { c->OnEnable(); });
    if (!c->started_) pendingStart_.emplace_back(c);
  }
}

void World::SetComponentEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  GameObject* go = c->owner_;
  if (!go || go->isAsset() || c->destroying_ || !c->awoken_ || !go->activeInHierarchy()) return;
  if (enabled && !c->enabledState_) {
    c->enabledState_ = true;
    Invoke(c, "OnEnable", [c] { c->OnEnable(); });
    if (!c->started_) pendingStart_.emplace_back(c);
  } else if (!enabled && c->enabledState_) {
    c->enabledState_ = false;
    Invoke(c, "OnDisable", [c] { c->OnDisable(); });
  }
}

void World::ActiveChanged(GameObject* go, bool wasActive) {
  if (go->isAsset() || constructing()) return;
  bool now = go->activeInHierarchy();
  if (now != wasActive) PropagateActive(go, now);
}

void World::PropagateActive(GameObject* go, bool nowActive) {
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
        if (!c->started_) pendingStart_.emplace_back(c);
      }
    } else {
      if (c->enabledState_) {
        c->enabledState_ = false;
        Invoke(c, "OnDisable", [c] { c->OnDisable(); });
      }
      StopRoutines(c);
    }
  }
  if (!keep) return;
  auto children = go->transform_->children_;
  for (Transform* t : children) {
    Ref<Transform> rt(t);
    if (rt) PropagateActive(t->gameObject(), nowActive);
  }
}

void World::EndConstruction() {
  if (--constructionDepth_ > 0) return;
  auto built = std::move(constructed_);
  constructed_.clear();
  // Wake what was built, parents before children, in creation order.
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
      if (!c->started_) pendingStart_.emplace_back(c);
    }
  }
}

void World::MarkAsset(GameObject* root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  if (!root->transform_->parent_) {
    auto it = std::find(roots_.begin(), roots_.end(), root->transform_);
    if (it != roots_.end()) roots_.erase(it);
  }
  for (GameObject* o : subtree) o->asset_ = true;
}

// ---------------------------------------------------------------- frame phases

void World::RunStarts() {
  for (int rounds = 0; !pendingStart_.empty() && rounds < 16; ++rounds) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_ || c->destroying_) continue;
      if (!c->enabledState_) continue;  // waits until it is enabled again
      c->started_ = true;
      Invoke(c, "Start", [c] { c->Start(); });
    }
  }
}

void World::RunPhase(std::vector<Component*>& list, void (Component::*call)(), const char* what) {
  // Indexed, not iterated: components added during the pass grow the list, and they wait for the
  // next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // Components live apart from each other on the heap: fetch a few ahead of the call.
    if (i + 8 < n && list[i + 8]) __builtin_prefetch(list[i + 8]);
    Component* c = list[i];
    if (c && c->started_ && c->enabledState_) {
      try {
        (c->*call)();
      } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in ") + what + " of " + c->name() + ": " + e.what());
      } catch (...) {
        Debug::LogError(std::string("Exception in ") + what + " of " + c->name());
      }
    }
  }
}

void World::RunUpdates() { RunPhase(updaters_, &Component::Update, "Update"); }
void World::RunLateUpdates() { RunPhase(lateUpdaters_, &Component::LateUpdate, "LateUpdate"); }

void World::Broadcast(const std::function<void(Component*)>& fn) {
  std::vector<Ref<Component>> targets;
  for (auto& [go, owned] : objects_) {
    if (go->isAsset() || go->destroying_ || !go->activeInHierarchy()) continue;
    for (auto& c : go->components_)
      if (c->IsDriven() && c->awoken_ && !c->destroying_) targets.emplace_back(c.get());
  }
  for (auto& r : targets)
    if (Component* c = r.get()) Invoke(c, "notification", [&] { fn(c); });
}

void World::Compact() {
  if (!needCompact_) return;
  needCompact_ = false;
  auto squeeze = [](std::vector<Component*>& list, int Component::*slot) {
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      list[w] = list[i];
      list[w]->*slot = static_cast<int>(w);
      ++w;
    }
    list.resize(w);
  };
  squeeze(updaters_, &Component::slotUpdate_);
  squeeze(lateUpdaters_, &Component::slotLate_);
}

// ---------------------------------------------------------------- routines

World::RoutineEntry* World::FindRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id) return e.get();
  return nullptr;
}

void World::Resume(RoutineEntry* e) {
  e->running = true;
  e->h.promise().ready = nullptr;
  e->h.resume();
  e->running = false;
  e->suspendedFrame = Time::frameCount();
  if (e->h.done()) {
    e->finished = true;
    if (auto err = e->h.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Debug::LogError(std::string("Exception in a routine: ") + ex.what());
      } catch (...) {
        Debug::LogError("Exception in a routine");
      }
    }
  }
}

void World::ResumeChain(RoutineEntry* e) {
  Resume(e);
  // A routine that waits for another starts it at once on the same host.
  auto& p = e->h.promise();
  if (!e->finished && p.child) {
    Handle child = std::exchange(p.child, {});
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutine_++;
    entry->host = e->host;
    entry->h = child;
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    e->waitingOn = raw->id;
    ResumeChain(raw);
    if (raw->finished) {
      e->waitingOn = 0;
      ResumeChain(e);
    }
  }
}

RoutineId World::StartRoutine(Component* host, Routine r) {
  if (!r.valid()) return 0;
  if (!host || !host->alive() || !host->owner_ || !host->owner_->activeInHierarchy()) {
    Debug::LogError("Routine couldn't be started because the game object '" + (host ? host->name() : std::string()) +
                    "' is inactive!");
    return 0;
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextRoutine_++;
  entry->host = Ref<Component>(host);
  entry->h = r.release();
  RoutineEntry* raw = entry.get();
  RoutineId id = raw->id;
  routines_.push_back(std::move(entry));
  ResumeChain(raw);
  return id;
}

void World::StopRoutine(Component* host, RoutineId id) {
  RoutineEntry* e = FindRoutine(id);
  if (!e || e->host.get() != host) return;
  while (e) {
    e->finished = true;
    e = e->waitingOn ? FindRoutine(e->waitingOn) : nullptr;
  }
}

void World::StopRoutines(Component* host) {
  for (auto& e : routines_)
    if (e->host.get() == host) e->finished = true;
}

void World::RunRoutines() {
  const int frame = Time::frameCount();
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->finished || e->running) continue;
    Component* host = e->host.get();
    if (!host || !host->owner_ || !host->owner_->activeInHierarchy()) {
      e->finished = true;
      continue;
    }
    if (e->suspendedFrame >= frame) continue;
    if (e->waitingOn) {
      RoutineEntry* child = FindRoutine(e->waitingOn);
      if (child && !child->finished) continue;
      e->waitingOn = 0;
      ResumeChain(e);
      continue;
    }
    auto& ready = e->h.promise().ready;
    bool go = false;
    try {
      go = !ready || ready();
    } catch (...) {
      go = true;
    }
    if (go) ResumeChain(e);
  }
  // A parent that waits on a finished child is resumed in the next pass; sweep what has ended.
  std::vector<std::unique_ptr<RoutineEntry>> keep;
  keep.reserve(routines_.size());
  for (auto& e : routines_) {
    if (e->finished && !e->running) {
      e->h.destroy();
    } else {
      keep.push_back(std::move(e));
    }
  }
  routines_ = std::move(keep);
}

void World::Clear() {
  for (auto& e : routines_)
    if (!e->running) e->h.destroy();
  routines_.clear();
  bool wasInFrame = inFrame;
  inFrame = false;
  for (int rounds = 0; rounds < 8 && !objects_.empty(); ++rounds) {
    std::vector<Ref<GameObject>> all;
    for (auto& [go, owned] : objects_)
      if (!go->transform_->parent_) all.emplace_back(go);
    for (auto& r : all)
      if (GameObject* go = r.get()) DestroyNow(go);
  }
  objects_.clear();
  roots_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  pendingStart_.clear();
  pendingDestroy_.clear();
  constructed_.clear();
  constructionDepth_ = 0;
  templateCache.clear();
  pendingScene.reset();
  activeScene.clear();
  needCompact_ = false;
  inFrame = wasInFrame;
}

void World::LoadSceneNow(const std::string& name) {
  auto it = scenes.find(name);
  std::vector<Ref<GameObject>> doomed;
  for (Transform* t : roots_)
    if (!t->gameObject()->keepOnLoad_) doomed.emplace_back(t->gameObject());
  for (auto& r : doomed)
    if (GameObject* go = r.get()) DestroyNow(go);
  activeScene = name;
  BeginConstruction();
  try {
    it->second();
  } catch (...) {
    EndConstruction();
    throw;
  }
  EndConstruction();
}

}  // namespace engine
