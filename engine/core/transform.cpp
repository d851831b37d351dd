/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by walking the parent chain, with nothing cached. World setters convert into the parent's space
 * and end in the local setters, which call OnTransformChanged. Links between transforms change
 * through the world's Hierarchy, and reparenting also tells the hooks and the Lifecycle.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

// The parent and child links are not copied: the copy starts with no parent and no children until
// the Hierarchy links it.
Transform::Transform(const Transform& o)
    : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}

void Transform::set_localPosition(Vector3 p) {
  localPosition_ = p;
  OnTransformChanged();
}
void Transform::set_localRotation(Quaternion q) {
  localRotation_ = q;
  OnTransformChanged();
}
void Transform::set_localScale(Vector3 s) {
  localScale_ = s;
  OnTransformChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // The parent's matrix stands on the left, so the local transform applies to a point first and
  // the outermost ancestor last.
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  // Its own rotation and scale do not move its origin, so the parent's matrix is enough.
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 p) {
  set_localPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(p) : p);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::set_rotation(Quaternion q) {
  // World rotation is parent * local, so the inverse of the parent goes on the left to leave the
  // local part.
  set_localRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

// Multiplies the scales axis by axis and ignores rotations between the levels, so under a rotated,
// unevenly scaled parent it is not the exact world scale.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // A transform under itself or its own descendant would close a loop, and the walks up the parent
  // chain would never end.
  if (parent == this || (parent && parent->IsChildOf(this))) return;
  GameObject* go = gameObject();
  World& w = World::Get();
  // Asset objects and scene objects never share a tree.
  if (parent && parent->gameObject()->isAsset() != go->isAsset()) return;
  // A subtree being destroyed is fixed until it is gone: nothing leaves it or joins it.
  if (Lifecycle::Destroying(go) || (parent && Lifecycle::Destroying(parent->gameObject()))) {
    Debug::LogError("Cannot move " + go->name() + " while it or its new parent is being destroyed");
    return;
  }
  // These must be read before Detach and Adopt, since all four depend on the old parent chain.
  bool wasActive = go->activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  w.hierarchy().Detach(this);
  w.hierarchy().Adopt(this, parent);
  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
    // Local scale is world scale over parent scale: 6 under a parent of 2 gives 3. Under a parent
    // scale of 0 no local value can restore it, so the world value is kept as the local one.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    set_localScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  OnParentChanged();
  if (parent) parent->OnChildrenChanged();
  // The new parent may be active where the old one was not, or the reverse, so the Lifecycle gets
  // the state from before the move.
  w.lifecycle().ActiveChanged(go, wasActive);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  // For "A/Bar" the first pass looks for "A" and sets start to 2, the second looks for "Bar" and
  // stops. Of children with equal names the first is taken, with no return to try the next. An
  // empty path or a trailing slash looks for a child with an empty name.
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const { return World::Get().hierarchy().SiblingIndex(this); }

void Transform::SetSiblingIndex(int index) {
  if (gameObject()->isAsset() && !parent_) return;
  if (!World::Get().hierarchy().MoveToIndex(this, index)) return;
  if (parent_) parent_->OnChildrenChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(World::Get().hierarchy().SiblingCount(this)); }

void Transform::DetachChildren() {
  // Works on a copy, because each SetParent removes an entry from children_.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
