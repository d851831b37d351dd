// Internal: owns every scene and asset object. Destroyed objects and components are retired here
// and freed once no destruction is running any more, so that no call still on the stack (an
// OnDestroy that destroyed its own object, say) is left on freed memory.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class ObjectRegistry {
 public:
  GameObject* Add(std::unique_ptr<GameObject> go);
  // Takes the object (with the components still on it) out of the registry, to be freed by
  // FreeRetired; false when it is not in the registry (already retired).
  bool Retire(GameObject* go);
  // The same for a component already taken off its object.
  void Retire(std::unique_ptr<Component> c);
  void FreeRetired();
  bool empty() const { return objects_.empty(); }
  // Every object, scene and asset, in no particular order.
  std::vector<GameObject*> All() const;
  void Clear();

 private:
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> retiredObjects_;  // parents before children
  std::vector<std::unique_ptr<Component>> retiredComponents_;
};

}  // namespace engine
