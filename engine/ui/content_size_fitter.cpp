/*
 * Sets the object's rectangle to its min or preferred layout size on each constrained axis, and
 * marks the layout for rebuild whenever a fit mode changes.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::set_horizontalFit(FitMode m) {
  // Setting the same mode again marks nothing.
  if (m == fit_[0]) return;
  fit_[0] = m;
  SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode m) {
  if (m == fit_[1]) return;
  fit_[1] = m;
  SetDirty();
}

void ContentSizeFitter::FitAlongAxis(int axis) {
  RectTransform* rt = rectTransform();
  // An unconstrained axis keeps its size, since nothing is written to it.
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetDirty() {
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

}  // namespace engine
