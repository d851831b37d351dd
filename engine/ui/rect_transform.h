// Rect transforms: the transform of UI objects. Besides position, rotation and scale it places a
// rectangle relative to the parent's rectangle:
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent's rectangle
//   sizeDelta             the rectangle's size minus the anchor box's size
//   pivot                 the point (fractions of the own rectangle) that sits at the local position
//   anchoredPosition      the pivot's offset from its anchor reference point (the point of the
//                         anchor box at the pivot's fractions); anchoredPosition3D adds the local z
//   offsetMin, offsetMax  the rectangle's lower-left and upper-right corners relative to the
//                         anchor box's corners
// The local position is derived from these and kept in step: when the parent's rectangle changes,
// the children keep their anchored positions and their local positions follow. Setting the local
// or world position works too and moves the anchored position accordingly. A rect transform whose
// parent is not a rect transform (or that has none) takes a parent rectangle of zero size.
//
//   auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Bar", parent)->transform());
//   rt->set_anchorMin({0, 0}); rt->set_anchorMax({1, 1});   // stretch over the parent
//   rt->set_offsetMin({10, 10}); rt->set_offsetMax({-10, -10});
//   Rect r = rt->rect();  // in local units, relative to the pivot
//
// Components on the object that derive UIBehaviour hear when the rectangle changes size or pivot,
// when the object changes parent and when its children change.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform() = default;
  RectTransform(const RectTransform& o);

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void set_anchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
  void set_anchoredPosition3D(Vector3 v);
  Vector2 offsetMin() const;
  void set_offsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void set_offsetMax(Vector2 v);

  // The rectangle in local units: x, y are the lower-left corner relative to the pivot.
  Rect rect() const;
  // Corners in local or world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent at `inset` from it, with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The parent's rectangle as this one is placed in (zero size without a rect-transform parent).
  Rect parentRect() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChanged() override;
  void OnParentChanged() override;
  void OnChildrenChanged() override;

 private:
  Vector2 AnchorReference() const;
  // Puts the local position where the anchored position says and, when the rectangle changed,
  // tells the components and re-places the children.
  void Apply();
  // The anchored position from the local position (after a direct move).
  void FollowLocalPosition();
  void DimensionsChanged();
  template <class Fn>
  void NotifyBehaviours(Fn fn);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 anchoredPosition_{};
  Rect lastRect_{-50, -50, 100, 100};  // as last announced
  bool applying_ = false;              // the local position is being set from the anchoring
  Vector3 lastLocal_{};                // the local position as last in step with the anchoring
  // A copy (an instantiated clone) is handed its original's local values while it is not yet
  // under its new parent; its anchoring is the truth until it is placed, unless it is moved to
  // somewhere else meanwhile (a clone that keeps its world position).
  bool unplacedCopy_ = false;
  bool movedWhileUnplaced_ = false;
};

}  // namespace engine
