// Position, rotation and scale of a scene object, and its place among its siblings.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& o);

  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s);

  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  void Translate(Vector3 d) { set_localPosition(localPosition_ + d); }
  void Rotate(Vector3 eulers) { set_localRotation(localRotation_ * Quaternion::Euler(eulers)); }

  Transform* parent() const { return parent_; }
  // Moves under `parent` (null: to the scene root) as its last child. With worldPositionStays the
  // world position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // A descendant by slash path ("UI_LOGO/Bar"); null when none.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

 protected:
  bool IsDriven() const override { return false; }
  // Hooks for derived transforms (layout reacts to these).
  virtual void OnTransformChanged() {}
  virtual void OnParentChanged() {}
  virtual void OnChildrenChanged() {}

 private:
  friend class GameObject;
  friend class Hierarchy;  // keeps the parent and child links

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
