/*
 * Keeps two descriptions of a UI rectangle in step: its anchoring and the transform's local
 * position. The anchoring setters store their values and end in Apply, which derives the local
 * position and, if the rectangle changed, notifies components and re-places child rect transforms.
 * A direct move goes the other way, through OnTransformChanged to FollowLocalPosition. The
 * applying_ flag keeps the two directions from feeding each other.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const {
  return gameObject() ? dynamic_cast<RectTransform*>(gameObject()->transform()) : nullptr;
}

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// The copy starts unplaced: its anchoring stands, and its first Apply decides whether a move made
// in the meantime replaces the anchored position.
RectTransform::RectTransform(const RectTransform& o)
    : Transform(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      sizeDelta_(o.sizeDelta_),
      anchoredPosition_(o.anchoredPosition_),
      lastRect_(o.lastRect_),
      lastLocal_(o.lastLocal_),
      unplacedCopy_(true) {}

Rect RectTransform::parentRect() const {
  auto* p = dynamic_cast<const RectTransform*>(parent());
  return p ? p->rect() : Rect{};
}

// The point of the anchor box at the pivot's fractions, in the parent's local units. For a parent
// spanning x -200..200, anchors 0..0.5 and pivot 0.5, the fraction is 0.25 and the point is x =
// -100.
Vector2 RectTransform::AnchorReference() const {
  Rect p = parentRect();
  return {p.x + p.width * Lerp(anchorMin_.x, anchorMax_.x, pivot_.x),
          p.y + p.height * Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

// Computed afresh from the parent's rectangle, up through the chain of rect transforms. A parent
// 400 wide with anchors 0..1 and sizeDelta -20 gives 380; with pivot 0.5, x is -190.
Rect RectTransform::rect() const {
  Rect p = parentRect();
  float w = p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  float h = p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  Matrix4x4 m = localToWorldMatrix();
  for (auto& c : corners) c = m.MultiplyPoint(c);
  return corners;
}

void RectTransform::set_anchorMin(Vector2 v) {
  anchorMin_ = v;
  Apply();
}
void RectTransform::set_anchorMax(Vector2 v) {
  anchorMax_ = v;
  Apply();
}
// The anchored position is kept, so the rectangle shifts around its pivot. Going from 0.5 to 0 at
// width 100 moves x from -50 to 0, which Apply announces although the size is the same.
void RectTransform::set_pivot(Vector2 v) {
  pivot_ = v;
  Apply();
}
void RectTransform::set_sizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Apply();
}
void RectTransform::set_anchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  Apply();
}
void RectTransform::set_anchoredPosition3D(Vector3 v) {
  anchoredPosition_ = {v.x, v.y};
  Vector3 lp = localPosition();
  if (lp.z != v.z) {
    // Only z is written here, while x and y are still the old ones. Without the flag the change
    // hook would derive the anchored position from them and overwrite the new one.
    applying_ = true;
    set_localPosition({lp.x, lp.y, v.z});
    applying_ = false;
  }
  Apply();
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::set_offsetMin(Vector2 v) {
  // Moves the lower-left corner only: the size shrinks by the move and the pivot follows its share.
  Vector2 d = v - offsetMin();
  // With size 100, pivot 0.5 and position 0, moving the corner from -50 to -30 gives d = 20, size
  // 80 and position 10; the opposite corner stays at 50.
  sizeDelta_ = sizeDelta_ - d;
  anchoredPosition_ = anchoredPosition_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
  Apply();
}
// The mirror case: the size grows by the move and the pivot takes its own fraction of it, so the
// lower-left corner stays put.
void RectTransform::set_offsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ = sizeDelta_ + d;
  anchoredPosition_ = anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y};
  Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect p = parentRect();
  // With a parent 400 wide and anchors 0..0.5, the anchor box is 200 wide, so a size of 150 stores
  // a sizeDelta of -50.
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
  Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  float& minA = vertical ? anchorMin_.y : anchorMin_.x;
  float& maxA = vertical ? anchorMax_.y : anchorMax_.x;
  float& sd = vertical ? sizeDelta_.y : sizeDelta_.x;
  float& ap = vertical ? anchoredPosition_.y : anchoredPosition_.x;
  float pv = vertical ? pivot_.y : pivot_.x;
  // Both anchors meet on the edge, so sizeDelta equals the size on this axis; the other axis is
  // untouched.
  minA = maxA = anchor;
  sd = size;
  // The pivot's distance from the edge, negative from the top or right. Inset 10, size 100 and
  // pivot 0.5 at the right edge give -60, which puts the right side at -10.
  ap = fromEnd ? -inset - size * (1 - pv) : inset + size * pv;
  Apply();
}

void RectTransform::Apply() {
  // A move made while unplaced is taken over before the reference is used; otherwise the copied
  // anchored position would undo it.
  if (unplacedCopy_) {
    unplacedCopy_ = false;
    if (movedWhileUnplaced_) FollowLocalPosition();
    movedWhileUnplaced_ = false;
  }
  Vector2 ref = AnchorReference();
  Vector3 lp = localPosition();
  Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
  if (!(want == lp)) {
    applying_ = true;
    set_localPosition(want);
    applying_ = false;
  }
  lastLocal_ = want;
  Rect r = rect();
  if (!(r == lastRect_)) {
    // Stored before the announcement, so that a handler that calls a setter and re-enters Apply
    // compares with the new rectangle and does not announce it again.
    lastRect_ = r;
    DimensionsChanged();
  }
}

void RectTransform::DimensionsChanged() {
  NotifyBehaviours([](UIBehaviour* b) { b->OnRectTransformDimensionsChange(); });
  // Handles are collected first because the components notified along the way may destroy or
  // re-parent children. Each child is re-applied even if its own size is fixed, since its
  // reference point may have moved; the pass goes deeper only where a child's rectangle changed
  // too.
  std::vector<Ref<RectTransform>> kids;
  for (int i = 0; i < childCount(); ++i)
    if (auto* rt = dynamic_cast<RectTransform*>(GetChild(i))) kids.emplace_back(rt);
  for (auto& k : kids)
    if (RectTransform* rt = k.get()) rt->Apply();
}

template <class Fn>
void RectTransform::NotifyBehaviours(Fn fn) {
  GameObject* go = gameObject();
  if (!go) return;
  // A handle each: a notified component may destroy another one, or itself.
  std::vector<Ref<UIBehaviour>> targets;
  for (auto& c : go->components())
    if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) targets.emplace_back(b);
  for (auto& t : targets)
    if (UIBehaviour* b = t.get()) fn(b);
}

void RectTransform::OnTransformChanged() {
  // The change came from the anchoring itself, so there is nothing to follow.
  if (applying_) return;
  if (unplacedCopy_) {
    // Being handed the original's local position again is no move; only a different value counts.
    if (!(localPosition() == lastLocal_)) movedWhileUnplaced_ = true;
    return;
  }
  FollowLocalPosition();
}

void RectTransform::FollowLocalPosition() {
  // Moved directly (local or world position): the anchored position follows.
  Vector2 ref = AnchorReference();
  Vector3 lp = localPosition();
  anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
  lastLocal_ = lp;
}

void RectTransform::Awake() { Apply(); }

// Marks this transform on enabling but the parent on disabling, when this one no longer takes part
// in the layout.
void RectTransform::OnEnable() {
  // The parent's layout counts active children only.
  if (dynamic_cast<RectTransform*>(parent())) LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnDisable() {
  if (auto* p = dynamic_cast<RectTransform*>(parent())) LayoutRebuilder::MarkLayoutForRebuild(p);
}

void RectTransform::OnParentChanged() {
  // The anchored position is kept (a world-position-keeping move already set it from the new
  // place), so the local position follows the new parent's rectangle.
  Apply();
  NotifyBehaviours([](UIBehaviour* b) { b->OnTransformParentChanged(); });
}

void RectTransform::OnChildrenChanged() {
  NotifyBehaviours([](UIBehaviour* b) { b->OnTransformChildrenChanged(); });
}

}  // namespace engine
