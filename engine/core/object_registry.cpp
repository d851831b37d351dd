#include "engine/core/object_registry.h"

namespace engine {

GameObject* ObjectRegistry::Add(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  objects_.emplace(raw, std::move(go));
  return raw;
}

void ObjectRegistry::Remove(GameObject* go) { objects_.erase(go); }

void ObjectRegistry::Release(std::unique_ptr<Component> c) { c.reset(); }

std::vector<GameObject*> ObjectRegistry::All() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& [go, owned] : objects_) out.push_back(go);
  return out;
}

void ObjectRegistry::Clear() { objects_.clear(); }

}  // namespace engine
