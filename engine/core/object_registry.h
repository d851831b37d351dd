// Internal: owns every scene and asset object. Destroyed objects and components are handed back
// here to be freed.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class ObjectRegistry {
 public:
  GameObject* Add(std::unique_ptr<GameObject> go);
  // Takes the object (with the components still on it) out of the registry and frees it.
  void Remove(GameObject* go);
  // Frees a component already taken off its object.
  void Release(std::unique_ptr<Component> c);
  bool empty() const { return objects_.empty(); }
  // Every object, scene and asset, in no particular order.
  std::vector<GameObject*> All() const;
  void Clear();

 private:
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
