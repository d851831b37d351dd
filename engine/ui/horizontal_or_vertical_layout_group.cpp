/*
 * Works in two steps per axis: CalcAlongAxis adds up what the children need and stores the group's
 * totals, then SetChildrenAlongAxis reads the totals to place the children, so it has to run
 * second. Along the row or column sizes add up; across it the largest child decides. Both steps
 * take child sizes and scales from the same helpers, so measuring and placing agree.
 */
#include "engine/ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child,
                                                                                           int axis) const {
  ChildSizes s{};
  if (!control_[axis]) {
    // An uncontrolled child's own size serves as both min and preferred.
    s.min = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
    s.preferred = s.min;
    s.flexible = 0;
  } else {
    s.min = LayoutUtility::GetMinSize(child, axis);
    s.preferred = LayoutUtility::GetPreferredSize(child, axis);
    s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

float HorizontalOrVerticalLayoutGroup::ChildScale(RectTransform* child, int axis) const {
  if (!scale_[axis]) return 1;
  return axis == 0 ? child->localScale().x : child->localScale().y;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  // For a column, axis 0 is across and axis 1 along; for a row it is the other way round.
  bool across = isVertical != (axis == 1);  // the axis the children are not lined up along
  const auto& kids = rectChildren();
  for (RectTransform* child : kids) {
    ChildSizes s = GetChildSizes(child, axis);
    float k = ChildScale(child, axis);
    s.min *= k;
    s.preferred *= k;
    s.flexible *= k;
    if (across) {
      totalMin = std::max(s.min + pad, totalMin);
      totalPreferred = std::max(s.preferred + pad, totalPreferred);
      totalFlexible = std::max(s.flexible, totalFlexible);
    } else {
      totalMin += s.min + spacing_;
      totalPreferred += s.preferred + spacing_;
      totalFlexible += s.flexible;
    }
  }
  // The loop added one spacing too many. Padding 10, spacing 5 and min sizes 20 and 30 give 70,
  // then 65.
  if (!across && !kids.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  Rect own = rectTransform()->rect();
  float size = axis == 0 ? own.width : own.height;
  float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  float alignment = GetAlignmentOnAxis(axis);
  bool across = isVertical != (axis == 1);
  // A copy, so that reversing leaves the group's own list as it is.
  std::vector<RectTransform*> kids = rectChildren();
  if (reverse_) std::reverse(kids.begin(), kids.end());

  if (across) {
    float inner = size - pad;
    for (RectTransform* child : kids) {
      ChildSizes s = GetChildSizes(child, axis);
      float k = ChildScale(child, axis);
      // Size 100 with padding 20 leaves 80: a child with min 30 and preferred 50 gets 50, or 80 if
      // flexible; one with min 90 gets 90.
      float required = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0 ? size : s.preferred));
      float start = GetStartOffset(axis, required * k);
      if (control_[axis]) {
        SetChildAlongAxis(child, axis, start, required, k);
      } else {
        float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
        SetChildAlongAxis(child, axis, start + (required - own) * alignment, k);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float flexMultiplier = 0;
  // Size 200, preferred total 140 and flexible sizes 1 and 3 give a multiplier of 60 / 4 = 15, so
  // the children get 15 and 45 extra.
  float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - pad);
    else
      flexMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  // Between min and preferred sizes in proportion to the room there is.
  float lerp = 0;
  // Equal totals would divide by zero. With totals 60 and 100 and size 80 the factor is 0.5; below
  // the min total it stays 0 and the children overflow.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    lerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)), 0.0f, 1.0f);
  for (RectTransform* child : kids) {
    ChildSizes s = GetChildSizes(child, axis);
    float k = ChildScale(child, axis);
    float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * flexMultiplier;
    if (control_[axis]) {
      SetChildAlongAxis(child, axis, pos, childSize, k);
    } else {
      float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
      SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment, k);
    }
    // A child of size 50 at scale 2 with spacing 5 moves the position by 105.
    pos += childSize * k + spacing_;
  }
}

}  // namespace engine
