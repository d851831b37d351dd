#include "engine/core/object_registry.h"

namespace engine {

GameObject* ObjectRegistry::Add(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  objects_.emplace(raw, std::move(go));
  return raw;
}

bool ObjectRegistry::Retire(GameObject* go) {
  auto it = objects_.find(go);
  if (it == objects_.end()) return false;
  retiredObjects_.push_back(std::move(it->second));
  objects_.erase(it);
  return true;
}

void ObjectRegistry::Retire(std::unique_ptr<Component> c) { retiredComponents_.push_back(std::move(c)); }

void ObjectRegistry::FreeRetired() {
  auto objects = std::move(retiredObjects_);
  auto components = std::move(retiredComponents_);
  retiredObjects_.clear();
  retiredComponents_.clear();
  components.clear();
  // Children before their parents.
  while (!objects.empty()) objects.pop_back();
}

std::vector<GameObject*> ObjectRegistry::All() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& [go, owned] : objects_) out.push_back(go);
  return out;
}

void ObjectRegistry::Clear() {
  FreeRetired();
  objects_.clear();
}

}  // namespace engine
