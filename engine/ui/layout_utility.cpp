/*
 * Answers size queries by scanning the components of one object and settling on a single value per
 * property. The min, preferred and flexible getters pass a small accessor for the chosen axis to
 * GetLayoutProperty, which does the scan and applies the priorities. Nothing is cached, so each
 * query reflects the elements' current values.
 */
#include "engine/ui/layout_utility.h"

#include <algorithm>
#include <climits>

#include "engine/core/game_object.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(RectTransform* rect, const std::function<float(const ILayoutElement&)>& property,
                                       float defaultValue) {
  if (!rect || !rect->gameObject()) return defaultValue;
  float value = defaultValue;
  int best = INT_MIN;
  for (auto& c : rect->gameObject()->components()) {
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    if (!e || !c->alive() || !c->isActiveAndEnabled()) continue;
    int priority = e->layoutPriority();
    // Elements with no opinion are skipped before best is raised, so they can't hide lower
    // priorities. Two elements of priority 0 giving 80 and 120 yield 120; one of priority 1 giving
    // 50 makes it 50, but if that one gives -1, 120 stands. The order of the components doesn't
    // matter.
    if (priority < best) continue;
    float v = property(*e);
    if (v < 0) continue;  // no opinion
    if (priority > best) {
      best = priority;
      value = v;
    } else {
      value = std::max(value, v);
    }
  }
  return value;
}

float LayoutUtility::GetMinSize(RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                   : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis) {
  float pref = axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                         : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
  // A min of 100 with a preferred size of 60 gives 100.
  return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace engine
