// Sizes its own rectangle to what its content needs, per axis: the min or the preferred size the
// layout elements on the object report (a layout group's children, a label's text). Runs in the
// layout pass before the groups on the same object place their children.
//
//   fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
//   LayoutRebuilder::ForceRebuildLayoutImmediate(rect);   // the height follows the content now
#pragma once

#include "engine/ui/layout_interfaces.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return fit_[0]; }
  void set_horizontalFit(FitMode m);
  FitMode verticalFit() const { return fit_[1]; }
  void set_verticalFit(FitMode m);

  void SetLayoutHorizontal() override { FitAlongAxis(0); }
  void SetLayoutVertical() override { FitAlongAxis(1); }

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void OnRectTransformDimensionsChange() override { SetDirty(); }

 private:
  void FitAlongAxis(int axis);
  void SetDirty();

  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
