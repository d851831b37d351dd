/*
 * Gathers the children a layout pass works on and turns settings into positions for derived
 * groups. The horizontal input step fills rectChildren_, and a derived class then stores its
 * totals for each axis through SetLayoutInputForAxis. In the control steps it asks GetStartOffset
 * where the content begins and places each child with SetChildAlongAxis. Changes go through
 * SetDirty, which hands the rectangle to LayoutRebuilder.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Rebuilds the list from scratch, so children that were added, deactivated or set to ignore layout
// since the last pass are picked up. The list holds raw pointers and stays empty when there is no
// rectangle.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  for (int i = 0; i < rt->childCount(); ++i) {
    auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
    if (!child || !child->gameObject()->activeInHierarchy()) continue;
    bool ignored = false;
    // One enabled ignorer that says yes is enough to leave the child out; a disabled one has no
    // say.
    for (auto& c : child->gameObject()->components())
      if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c.get()); ig && c->isActiveAndEnabled() && ig->ignoreLayout())
        ignored = true;
    if (!ignored) rectChildren_.push_back(child);
  }
}

// The axis is an index into two-element arrays: 0 for horizontal, 1 for vertical.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// Reads the anchor value as a cell in a grid of three columns, row by row. Value 5 gives 5 % 3 =
// 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Alignment shares out the space left over. With a width of 200, padding of 10 on both sides and
// content of 100, the surplus is 80; centred content starts at 10 + 80 * 0.5 = 50. Content that is
// too large makes the surplus negative, so any alignment other than 0 moves the start before the
// padding edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  Rect r = rectTransform()->rect();
  float available = axis == 0 ? r.width : r.height;
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float scaleFactor) const {
  float size = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
  SetChildAlongAxis(child, axis, pos, size, scaleFactor);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scaleFactor) const {
  if (!child) return;
  // Anchored at the parent's top-left corner; x grows to the right, positions down count from the top.
  child->set_anchorMin({0, 1});
  child->set_anchorMax({0, 1});
  // Only the given axis is changed below; the other keeps its values, so the horizontal and
  // vertical passes don't undo each other.
  Vector2 sd = child->sizeDelta();
  Vector2 ap = child->anchoredPosition();
  Vector2 pv = child->pivot();
  if (axis == 0) {
    sd.x = size;
    // The anchored position is that of the pivot, not the edge. With pos 10, size 100 and pivot
    // 0.5, x becomes 60; the vertical case gives -60, as y grows upwards. The scale affects this
    // offset but not the stored size.
    ap.x = pos + size * pv.x * scaleFactor;
  } else {
    sd.y = size;
    ap.y = -pos - size * (1 - pv.y) * scaleFactor;
  }
  child->set_sizeDelta(sd);
  child->set_anchoredPosition(ap);
}

// Looks at the direct parent only: an enabled group there makes this one nested.
bool LayoutGroup::IsRootLayoutGroup() const {
  RectTransform* rt = rectTransform();
  auto* p = rt ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
  if (!p) return true;
  for (auto& c : p->gameObject()->components())
    if (dynamic_cast<ILayoutGroup*>(c.get()) && c->isActiveAndEnabled()) return false;
  return true;
}

void LayoutGroup::SetDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Marks directly instead of through SetDirty, which does nothing once IsActive() is false.
void LayoutGroup::OnDisable() {
  // The children keep their places; the layout around the group loses its sizes.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
  // A nested group is resized by its parent's pass, which places it anyway.
  if (IsRootLayoutGroup()) SetDirty();
}

}  // namespace engine
