// The parts of the layout system, as interfaces a component implements beside Component:
//   ILayoutElement         reports min, preferred and flexible sizes (-1: no opinion); its
//                          Calculate... calls come first, children before parents
//   ILayoutController      sets sizes and positions, parents before children
//   ILayoutGroup           a controller that places its children (layout groups)
//   ILayoutSelfController  a controller that sizes its own rectangle (content-size fitter); it
//                          runs before the other controllers on the same object
//   ILayoutIgnorer         takes its object out of the parent's layout group
// A text label, for example, is an ILayoutElement whose preferred width is its text's width; a
// content-size fitter beside it then sizes the label to its text. Only components that are enabled
// on an active object take part. The order of one pass is in LayoutRebuilder.
#pragma once

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Of several elements on one object, those of the highest priority decide (0 for graphics and
  // groups, 1 for a layout element).
  virtual int layoutPriority() const = 0;
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};

class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
