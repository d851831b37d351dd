// Internal: objects built by a scene builder, a template builder or a clone wake together once the
// outermost build has ended, so that every Awake sees the whole build.
#pragma once

#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Lifecycle;

class Construction {
 public:
  explicit Construction(Lifecycle& lifecycle) : lifecycle_(lifecycle) {}
  bool active() const { return depth_ > 0; }
  void Begin() { ++depth_; }
  // Ends a build; the outermost end wakes what was built.
  void End();
  // An object made while a build runs.
  void Record(GameObject* go);
  void Clear();

 private:
  Lifecycle& lifecycle_;
  int depth_ = 0;
  std::vector<Ref<GameObject>> built_;
};

}  // namespace engine
