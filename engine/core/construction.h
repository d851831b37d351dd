// Internal: objects built by a scene builder, a template builder or a clone wake together once the
// outermost build has ended, so that every Awake sees the whole build. Components added during a
// build to objects that already existed wake with it too.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Lifecycle;

class Construction {
 public:
  explicit Construction(Lifecycle& lifecycle) : lifecycle_(lifecycle) {}
  bool active() const { return depth_ > 0; }
  // Runs one build. When it throws, the objects it made are destroyed before they ever woke and
  // the exception passes to the caller; otherwise the outermost build wakes what was built.
  void Run(const std::function<void()>& build);
  // An object made while a build runs.
  void Created(GameObject* go);
  // An object that existed before the build and has gained components or been activated in it.
  void Touched(GameObject* go);
  void Clear();

 private:
  struct Record {
    Ref<GameObject> object;
    bool created;
  };
  void End();
  // Destroys the objects made since `mark`.
  void Discard(size_t mark);

  Lifecycle& lifecycle_;
  int depth_ = 0;
  std::vector<Record> built_;
};

}  // namespace engine
