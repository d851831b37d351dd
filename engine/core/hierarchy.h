// Internal: the scene roots and the parent-child links between transforms. Template (asset) roots
// live outside the scenes and are in no list.
#pragma once

#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Hierarchy {
 public:
  const std::vector<Transform*>& roots() const { return roots_; }
  // Links `child` under `parent` (null: a scene root) at `index` (-1: last). Bookkeeping only.
  void Adopt(Transform* child, Transform* parent, int index = -1);
  void Detach(Transform* t);
  int SiblingIndex(const Transform* t) const;
  int SiblingCount(const Transform* t) const;
  // Moves `t` to `index` among its siblings (clamped); false when it has no sibling list.
  bool MoveToIndex(Transform* t, int index);
  // Takes a root and its subtree out of the scenes and marks them as asset objects.
  void MoveOutOfScenes(GameObject* root);
  // `go` and every descendant, parents before children, in sibling order.
  static std::vector<GameObject*> Subtree(GameObject* go);
  void Clear() { roots_.clear(); }

 private:
  std::vector<Transform*>& SiblingsOf(const Transform* t);
  const std::vector<Transform*>& SiblingsOf(const Transform* t) const;
  static void Collect(GameObject* go, std::vector<GameObject*>& out);

  std::vector<Transform*> roots_;
};

}  // namespace engine
