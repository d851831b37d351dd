// A layout element that overrides the sizes the other components of its object report: each value
// of -1 leaves that size to them; ignoreLayout takes the object out of its parent's layout group.
// Its priority (1) is above that of graphics and groups (0).
#pragma once

#include "engine/ui/layout_interfaces.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void set_ignoreLayout(bool v) { Set(ignoreLayout_, v); }
  float minWidth() const override { return minWidth_; }
  void set_minWidth(float v) { Set(minWidth_, v); }
  float minHeight() const override { return minHeight_; }
  void set_minHeight(float v) { Set(minHeight_, v); }
  float preferredWidth() const override { return preferredWidth_; }
  void set_preferredWidth(float v) { Set(preferredWidth_, v); }
  float preferredHeight() const override { return preferredHeight_; }
  void set_preferredHeight(float v) { Set(preferredHeight_, v); }
  float flexibleWidth() const override { return flexibleWidth_; }
  void set_flexibleWidth(float v) { Set(flexibleWidth_, v); }
  float flexibleHeight() const override { return flexibleHeight_; }
  void set_flexibleHeight(float v) { Set(flexibleHeight_, v); }
  int layoutPriority() const override { return layoutPriority_; }
  void set_layoutPriority(int v) { Set(layoutPriority_, v); }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void OnTransformParentChanged() override { SetDirty(); }

 private:
  template <class T>
  void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    SetDirty();
  }
  void SetDirty();

  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

}  // namespace engine
