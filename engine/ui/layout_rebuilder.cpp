/*
 * Walks a tree of rectangles to run layout passes and finds the root from which a change must be
 * laid out again. Rebuild alternates two recursive walks: CalculateInput goes from the leaves up,
 * Control from the root down. Both work on snapshots of components and children held by Ref, so
 * layout code may alter the tree while it is walked. MarkLayoutForRebuild queues a root with
 * CanvasUpdateRegistry, while ForceRebuildLayoutImmediate runs the pass on the spot.
 */
#include "engine/ui/layout_rebuilder.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Returns a copy rather than walking the live component list, because the calls made on the result
// may add, remove or destroy components.
template <class T>
std::vector<Ref<Component>> Enabled(RectTransform* rect) {
  std::vector<Ref<Component>> out;
  for (auto& c : rect->gameObject()->components())
    if (dynamic_cast<T*>(c.get()) && c->alive() && c->isActiveAndEnabled()) out.emplace_back(c.get());
  return out;
}

template <class T>
bool HasEnabled(RectTransform* rect) {
  return !Enabled<T>(rect).empty();
}

std::vector<Ref<RectTransform>> RectChildren(RectTransform* rect) {
  std::vector<Ref<RectTransform>> out;
  for (int i = 0; i < rect->childCount(); ++i)
    if (auto* rt = dynamic_cast<RectTransform*>(rect->GetChild(i))) out.emplace_back(rt);
  return out;
}

// The member pointer selects the axis, so one walk serves both. An enabled group lets the walk
// continue even where no element reports sizes.
void CalculateInput(RectTransform* rect, void (ILayoutElement::*calc)()) {
  if (!rect || !rect->alive()) return;
  auto elements = Enabled<ILayoutElement>(rect);
  if (elements.empty() && !HasEnabled<ILayoutGroup>(rect)) return;
  // Children first: a parent's sizes are made of its children's.
  for (auto& child : RectChildren(rect)) CalculateInput(child.get(), calc);
  // An earlier call may have destroyed this component, which leaves its Ref empty.
  for (auto& e : elements)
    if (Component* c = e.get()) (dynamic_cast<ILayoutElement*>(c)->*calc)();
}

void Control(RectTransform* rect, void (ILayoutController::*set)()) {
  if (!rect || !rect->alive()) return;
  auto controllers = Enabled<ILayoutController>(rect);
  if (controllers.empty()) return;
  // Parents first: children are placed inside the size their parent was just given. Self
  // controllers size the rectangle before the groups on it place the children.
  for (bool self : {true, false})
    for (auto& r : controllers)
      if (Component* c = r.get(); c && (dynamic_cast<ILayoutSelfController*>(c) != nullptr) == self)
        (dynamic_cast<ILayoutController*>(c)->*set)();
  // The children are listed after the controllers have run, so changes those made to the hierarchy
  // are included.
  for (auto& child : RectChildren(rect)) Control(child.get(), set);
}

}  // namespace

// Widths are applied before any height is computed, so a height may depend on the final width, as
// with wrapped text.
void LayoutRebuilder::Rebuild(RectTransform* root) {
  CalculateInput(root, &ILayoutElement::CalculateLayoutInputHorizontal);
  Control(root, &ILayoutController::SetLayoutHorizontal);
  CalculateInput(root, &ILayoutElement::CalculateLayoutInputVertical);
  Control(root, &ILayoutController::SetLayoutVertical);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
  if (!layoutRoot || !layoutRoot->alive()) return;
  // Only the outermost call clears the flag. A nested call finds it set and leaves it so, as the
  // pass around it is still running.
  bool outer = !CanvasUpdateRegistry::IsRebuildingLayout();
  CanvasUpdateRegistry::SetRebuildingLayout(true);
  struct Restore {
    bool outer;
    ~Restore() {
      if (outer) CanvasUpdateRegistry::SetRebuildingLayout(false);
    }
  } restore{outer};
  Rebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect || !rect->alive()) return;
  RectTransform* root = rect;
  // Climbs while each direct parent has an enabled group. For a label in a row in a column in a
  // plain panel, the root becomes the column. A group above the plain panel isn't reached, since
  // the first parent without one ends the climb.
  for (auto* p = dynamic_cast<RectTransform*>(rect->parent()); p && p->alive();
       p = dynamic_cast<RectTransform*>(p->parent())) {
    if (!HasEnabled<ILayoutGroup>(p)) break;
    root = p;
  }
  // No parent group was found, so a pass is worth queuing only if the rectangle itself has
  // something that sets sizes.
  if (root == rect && !HasEnabled<ILayoutController>(rect)) return;
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(root);
}

}  // namespace engine
