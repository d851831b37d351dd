/*
 * Keeps the tree as lists of plain Transform pointers, one per parent plus one for the scene
 * roots, and list order is sibling order. SiblingsOf picks the list from parent_, so the link and
 * the list entry have to change together.
 */
#include "engine/core/hierarchy.h"

#include <algorithm>

namespace engine {

void Hierarchy::Adopt(Transform* child, Transform* parent, int index) {
  child->parent_ = parent;
  if (child->gameObject()->isAsset() && !parent) return;  // asset roots live outside the scenes
  std::vector<Transform*>& list = parent ? parent->children_ : roots_;
  // Any index out of range appends: with 3 siblings, both -1 and 5 become 3.
  if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, child);
}

void Hierarchy::Detach(Transform* t) {
  // The list is chosen before parent_ is cleared; afterwards SiblingsOf would answer with the
  // roots.
  std::vector<Transform*>& list = SiblingsOf(t);
  auto it = std::find(list.begin(), list.end(), t);
  if (it != list.end()) list.erase(it);
  t->parent_ = nullptr;
}

std::vector<Transform*>& Hierarchy::SiblingsOf(const Transform* t) { return t->parent_ ? t->parent_->children_ : roots_; }

const std::vector<Transform*>& Hierarchy::SiblingsOf(const Transform* t) const {
  return t->parent_ ? t->parent_->children_ : roots_;
}

int Hierarchy::SiblingIndex(const Transform* t) const {
  auto& list = SiblingsOf(t);
  auto it = std::find(list.begin(), list.end(), t);
  // An asset root is in no list and reads as index 0.
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

int Hierarchy::SiblingCount(const Transform* t) const { return static_cast<int>(SiblingsOf(t).size()); }

bool Hierarchy::MoveToIndex(Transform* t, int index) {
  auto& list = SiblingsOf(t);
  auto it = std::find(list.begin(), list.end(), t);
  if (it == list.end()) return false;
  list.erase(it);
  // Clamped after the erase, when the list is one shorter: of 3 siblings the last place is 2.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, t);
  return true;
}

void Hierarchy::MoveOutOfScenes(GameObject* root) {
  if (!root->transform_->parent_) {
    auto it = std::find(roots_.begin(), roots_.end(), root->transform_);
    if (it != roots_.end()) roots_.erase(it);
  }
  // The whole subtree is flagged, as isAsset looks at the object's own flag and not at its
  // parents.
  for (GameObject* o : Subtree(root)) o->asset_ = true;
}

std::vector<GameObject*> Hierarchy::Subtree(GameObject* go) {
  std::vector<GameObject*> out;
  Collect(go, out);
  return out;
}

void Hierarchy::Collect(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children_) Collect(c->gameObject(), out);
}

}  // namespace engine
