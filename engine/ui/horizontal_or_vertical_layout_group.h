// Layout groups that put their children in a row (horizontal) or a column (vertical), `spacing`
// apart. Along the other axis each child gets the group's inner size, clamped between its min
// size and, unless it is flexible, its preferred size. Per axis:
//   childControlWidth/Height      the group sets the children's sizes from their layout sizes
//                                 (otherwise a child keeps its size and is only placed)
//   childForceExpandWidth/Height  children count as flexible (at least 1), sharing spare room
//   childScaleWidth/Height        a child's local scale counts in the space it takes
// Along the row, sizes go from min to preferred as room allows, and spare room beyond the
// preferred total goes to flexible children in proportion; without flexible children the row is
// aligned by childAlignment. reverseArrangement lays the children out last first.
#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void set_spacing(float v) { Set(spacing_, v); }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void set_childForceExpandWidth(bool v) { Set(forceExpand_[0], v); }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void set_childForceExpandHeight(bool v) { Set(forceExpand_[1], v); }
  bool childControlWidth() const { return control_[0]; }
  void set_childControlWidth(bool v) { Set(control_[0], v); }
  bool childControlHeight() const { return control_[1]; }
  void set_childControlHeight(bool v) { Set(control_[1], v); }
  bool childScaleWidth() const { return scale_[0]; }
  void set_childScaleWidth(bool v) { Set(scale_[0], v); }
  bool childScaleHeight() const { return scale_[1]; }
  void set_childScaleHeight(bool v) { Set(scale_[1], v); }
  bool reverseArrangement() const { return reverse_; }
  void set_reverseArrangement(bool v) { Set(reverse_, v); }

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  struct ChildSizes {
    float min, preferred, flexible;
  };
  ChildSizes GetChildSizes(RectTransform* child, int axis) const;
  float ChildScale(RectTransform* child, int axis) const;

  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool scale_[2] = {false, false};
  bool reverse_ = false;
};

}  // namespace engine
