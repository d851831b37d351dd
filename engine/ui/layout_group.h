// Base of the layout groups: components that size and place their active children (those not
// ignoring layout) inside their own rectangle, less the padding, aligned by childAlignment. The
// group is also a layout element: its sizes are what its children need. Changing a setting, a
// child, or the group's own size marks the layout for the next rebuild.
#pragma once

#include <vector>

#include "engine/ui/layout_interfaces.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset padding() const { return padding_; }
  void set_padding(RectOffset p) { Set(padding_, p); }
  TextAnchor childAlignment() const { return childAlignment_; }
  void set_childAlignment(TextAnchor a) { Set(childAlignment_, a); }

  // Collects the children the pass works on (the horizontal input comes first in every pass).
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup&) = default;

  // Valid during a layout pass only.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Where content of this size (without padding) starts along the axis, after alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1: how far along the axis the alignment puts content (y counts from the top).
  float GetAlignmentOnAxis(int axis) const;
  // Places a child at `pos` from the top-left along the axis; with a size, sizes it too.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float scaleFactor = 1) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scaleFactor) const;
  void SetDirty();
  template <class T>
  void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    SetDirty();
  }

  void OnEnable() override { SetDirty(); }
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformChildrenChanged() override { SetDirty(); }

 private:
  bool IsRootLayoutGroup() const;

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
