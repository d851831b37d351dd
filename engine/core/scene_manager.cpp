/*
 * Holds scene builders by name, the active name and at most one pending load. A load asked for
 * inside a frame waits for LoadPending, and one outside runs at once. Either way LoadNow destroys
 * the old roots before the builder runs.
 */
#include "engine/core/scene_manager.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "engine/core/guarded_call.h"
#include "engine/core/world.h"

namespace engine {

namespace {
struct Scenes {
  std::map<std::string, SceneManager::Builder> builders;
  std::string active;
  std::optional<std::string> pending;
};
Scenes& S() {
  static Scenes scenes;
  return scenes;
}
}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder build) { S().builders[name] = std::move(build); }

void SceneManager::LoadScene(const std::string& name) {
  if (!S().builders.count(name)) throw std::runtime_error("Scene '" + name + "' is not registered");
  if (World::Get().inFrame()) {
    // A later request in the same frame replaces this one.
    S().pending = name;
  } else {
    LoadNow(name);
  }
}

void SceneManager::LoadPending() {
  if (!S().pending) return;
  std::string name = *S().pending;
  // Cleared before the load, so a name stored while the scene is being built is not wiped.
  S().pending.reset();
  GuardedCall("the build of scene " + name, [&] { LoadNow(name); });
}

void SceneManager::LoadNow(const std::string& name) {
  World& w = World::Get();
  auto it = S().builders.find(name);
  // Gathered first so that destruction does not happen during the walk; a root that goes down with
  // another one reads as null and is skipped.
  std::vector<Ref<GameObject>> doomed;
  for (Transform* t : w.hierarchy().roots())
    if (!t->gameObject()->keepOnLoad_) doomed.emplace_back(t->gameObject());
  for (auto& r : doomed)
    if (GameObject* go = r.get()) w.lifecycle().DestroyNow(go);
  // Set before the build, so the builder already sees the new name.
  S().active = name;
  w.construction().Run(it->second);
}

std::string SceneManager::activeSceneName() { return S().active; }

std::vector<GameObject*> SceneManager::GetRootGameObjects() {
  std::vector<GameObject*> out;
  for (Transform* t : World::Get().hierarchy().roots()) out.push_back(t->gameObject());
  return out;
}

void SceneManager::Reset() {
  S().active.clear();
  S().pending.reset();
}

}  // namespace engine
