#include "engine/core/construction.h"

#include "engine/core/lifecycle.h"

namespace engine {

void Construction::End() {
  if (--depth_ > 0) return;
  auto built = std::move(built_);
  built_.clear();
  lifecycle_.WakeBuilt(built);
}

void Construction::Record(GameObject* go) {
  if (active()) built_.emplace_back(go);
}

void Construction::Clear() {
  depth_ = 0;
  built_.clear();
}

}  // namespace engine
