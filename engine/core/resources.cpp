/*
 * Keeps builders, built templates and texts by path for the whole process. Load runs a builder
 * when its path has no live template and otherwise returns the one already built. Register and
 * Reset drop cached references, so the next Load builds afresh.
 */
#include "engine/core/resources.h"

#include <map>

#include "engine/core/world.h"

namespace engine {

namespace {
struct Store {
  std::map<std::string, Resources::Builder> builders;
  std::map<std::string, Ref<GameObject>> built;
  std::map<std::string, std::string> texts;
};
Store& S() {
  static Store store;
  return store;
}
}  // namespace

void Resources::Register(const std::string& path, Builder build) {
  S().builders[path] = std::move(build);
  S().built.erase(path);
}

bool Resources::Has(const std::string& path) { return S().builders.count(path) > 0; }

GameObject* Resources::Load(const std::string& path) {
  auto cached = S().built.find(path);
  if (cached != S().built.end() && cached->second) return cached->second.get();
  auto it = S().builders.find(path);
  if (it == S().builders.end()) return nullptr;
  World& w = World::Get();
  GameObject* root = nullptr;
  w.construction().Run([&] {
    root = it->second();
    if (root) w.hierarchy().MoveOutOfScenes(root);
  });
  // A null result is not cached, so the builder runs again at the next Load.
  if (root) S().built[path] = Ref<GameObject>(root);
  return root;
}

void Resources::RegisterText(const std::string& path, std::string text) { S().texts[path] = std::move(text); }

// The pointer stays valid while other paths are added, since map nodes do not move; registering
// the same path again changes the text behind it.
const std::string* Resources::LoadText(const std::string& path) {
  auto it = S().texts.find(path);
  return it == S().texts.end() ? nullptr : &it->second;
}

void Resources::Reset() { S().built.clear(); }

}  // namespace engine
