/*
 * Creates the one world on first use and empties it on request, destroying objects through the
 * Lifecycle before the parts drop their own records.
 */
#include "engine/core/world.h"

namespace engine {

World& World::Get() {
  static World world;
  return world;
}

// Members are built in declaration order, so lifecycle_ receives construction_ before that is
// constructed and may only keep the reference in its constructor.
World::World() : lifecycle_(objects_, hierarchy_, frames_, routines_, construction_), construction_(lifecycle_) {}

void World::Clear() {
  routines_.Clear();
  bool wasInFrame = inFrame_;
  inFrame_ = false;
  // Destroying can run code that creates new objects, so the roots are gathered again, for at most
  // 8 rounds.
  for (int rounds = 0; rounds < 8 && !objects_.empty(); ++rounds) {
    std::vector<Ref<GameObject>> all;
    for (GameObject* go : objects_.All())
      if (!go->transform()->parent()) all.emplace_back(go);
    // An earlier destruction in this round may have taken this object too; its Ref then gives
    // null.
    for (auto& r : all)
      if (GameObject* go = r.get()) lifecycle_.DestroyNow(go);
  }
  objects_.Clear();
  hierarchy_.Clear();
  frames_.Clear();
  lifecycle_.Clear();
  construction_.Clear();
  inFrame_ = wasInFrame;
}

}  // namespace engine
