// Reads the layout sizes of a rectangle from the layout elements on its object: of the enabled
// elements, those of the highest priority that give a value (>= 0) decide, and among them the
// largest value; with none, 0. The preferred size is at least the min size.
#pragma once

#include <functional>

namespace engine {

class ILayoutElement;
class RectTransform;

class LayoutUtility {
 public:
  static float GetMinSize(RectTransform* rect, int axis);
  static float GetPreferredSize(RectTransform* rect, int axis);
  static float GetFlexibleSize(RectTransform* rect, int axis);
  static float GetMinWidth(RectTransform* rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(RectTransform* rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(RectTransform* rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(RectTransform* rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(RectTransform* rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(RectTransform* rect) { return GetFlexibleSize(rect, 1); }

  static float GetLayoutProperty(RectTransform* rect, const std::function<float(const ILayoutElement&)>& property,
                                 float defaultValue);
};

}  // namespace engine
