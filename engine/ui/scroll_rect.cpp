/*
 * Scrolls a content rectangle within a view by changing its anchored position. A drag places the
 * content from the pointer's total movement since the drag began. LateUpdate measures the velocity
 * during a drag and afterwards glides or springs the content; it then compares position and bounds
 * with the last announced ones and, on a change, updates the scrollbars and raises onValueChanged.
 * Scrollbars act in return through listeners that exist only while the component is active and
 * enabled. Bounds are taken in the view's local space, so that they can be compared directly.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far a drag goes when pulled `overStretching` past the edge of a view of `viewSize`.
float RubberDelta(float overStretching, float viewSize) {
  // The result approaches viewSize but does not pass it, and keeps the sign of the pull: in a view
  // of 100, a pull of 100 gives about 35.5.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1 : 1);
}

// A critically damped spring toward target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the smooth time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target from the side it started on; it then stops
  // there with no velocity left.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  // Without a viewport, the component's own rectangle is the view.
  if (RectTransform* v = viewport_.get()) return v;
  return rectTransform();
}

ScrollRect::Box ScrollRect::ViewBounds() const {
  RectTransform* v = viewRect();
  if (!v) return {};
  const Rect r = v->rect();
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Box ScrollRect::ContentBounds() const {
  RectTransform* c = content_.get();
  RectTransform* v = viewRect();
  if (!c || !v) return {};
  // Starts inside out, so that the first corner sets both ends.
  Box b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
        {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (const Vector3& w : c->GetWorldCorners()) {
    const Vector3 p = v->InverseTransformPoint(w);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // Content smaller than the view is treated as the view's size, placed by the content's pivot.
  const Box view = ViewBounds();
  const Vector2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    const float excess = At(view.size(), a) - At(b.size(), a);
    if (excess > 0) {
      // Keeps the pivot's side in place. In a view -50..50, content 10..50 with pivot 1 has excess
      // 60 and shift -30; its centre moves from 30 to 0 and the box becomes -50..50, with the
      // upper edge unmoved.
      const float shift = -excess * (At(pivot, a) - 0.5f);
      const float centre = (At(b.min, a) + At(b.max, a)) * 0.5f + shift;
      At(b.min, a) = centre - At(view.size(), a) * 0.5f;
      At(b.max, a) = centre + At(view.size(), a) * 0.5f;
    }
  }
  return b;
}

float ScrollRect::NormalizedPosition(int a) const {
  const Box view = ViewBounds(), cont = ContentBounds();
  const float hidden = At(cont.size(), a) - At(view.size(), a);
  // With nothing hidden there is no range to divide by, so the answer is one end or the other.
  if (hidden <= 0) return At(view.min, a) > At(cont.min, a) ? 1.0f : 0.0f;
  // Is 0 when the lower edges meet and 1 when the upper ones do; content pulled past an edge gives
  // values outside that range. View 0..100 over content -150..150 hides 200 and gives 150 / 200 =
  // 0.75.
  return (At(view.min, a) - At(cont.min, a)) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }

void ScrollRect::set_normalizedPosition(Vector2 p) {
  SetNormalizedPosition(p.x, 0);
  SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int a) {
  RectTransform* c = content_.get();
  if (!c) return;
  const Box view = ViewBounds(), cont = ContentBounds();
  const float hidden = At(cont.size(), a) - At(view.size(), a);
  // The inverse of NormalizedPosition: for view 0..100, content size 300 and value 0.25, the
  // content's lower edge belongs at -50. The anchored position then moves by the distance from the
  // present edge to that one.
  const float wantedMin = At(view.min, a) - value * hidden;
  Vector2 pos = c->anchoredPosition();
  const float moved = At(pos, a) + wantedMin - At(cont.min, a);
  // Differences up to 0.01 are ignored and leave a glide running; a real jump ends it on this
  // axis.
  if (std::fabs(moved - At(pos, a)) > 0.01f) {
    At(pos, a) = moved;
    c->set_anchoredPosition(pos);
    At(velocity_, a) = 0;
  }
}

// The correction that would bring the content back over the view if it were first moved by
// `delta`. For view 0..100, content at 20..320 needs -20 and content at -250..50 needs +50. Axes
// that do not scroll report zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  const Box view = ViewBounds(), cont = ContentBounds();
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    const float min = At(cont.min, a) + At(delta, a), max = At(cont.max, a) + At(delta, a);
    const float minOffset = At(view.min, a) - min, maxOffset = At(view.max, a) - max;
    if (minOffset < -0.001f)
      At(offset, a) = minOffset;
    else if (maxOffset > 0.001f)
      At(offset, a) = maxOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content_.get();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  // A locked axis keeps its present value, whatever the drag or glide asked for.
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p == now) return;
  c->set_anchoredPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData* e) {
  // Stops a running glide before a drag has begun.
  if (e->button == PointerEventData::InputButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData* e) {
  if (e->button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
  // OnDrag measures from this point and contentStartPosition_, so both are taken together; the
  // zero stands if the conversion fails.
  pointerStartLocalCursor_ = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e->position, e->pressEventCamera(),
                                                           pointerStartLocalCursor_);
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData* e) {
  if (!dragging_ || e->button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e->position, e->pressEventCamera(), local))
    return;
  // Worked out from the start of the drag rather than added up per event, so corrections at an
  // edge do not accumulate.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  // Past an edge the content follows the pointer at a rubber rate (Elastic) or not at all (Clamped).
  const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  // Puts the content exactly at the edge; Elastic then gives part of the pull back. In a view of
  // 100, a pull 100 past the lower edge has offset -100 and ends about 35.5 past it.
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Box view = ViewBounds();
    for (int a = 0; a < 2; ++a)
      if (At(offset, a) != 0) At(position, a) -= RubberDelta(At(offset, a), At(view.size(), a));
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData* e) {
  if (e->button != PointerEventData::InputButton::Left) return;
  // The velocity is kept, for LateUpdate to carry on as a glide.
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  // Measured before this frame's movement; the scrollbars are later sized from this same value.
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && At(offset, a) != 0) {
        float speed = At(velocity_, a);
        // The target is the edge itself: the present position plus the correction still needed.
        At(position, a) = SmoothDamp(At(position, a), At(position, a) + At(offset, a), speed, elasticity, dt);
        // Speeds under 1 are dropped, but the spring still runs in later frames while an offset is
        // left.
        At(velocity_, a) = std::fabs(speed) < 1 ? 0 : speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of the frame rate: at a rate of 0.1,
        // a speed of 1000 is 100 after one second.
        At(velocity_, a) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(velocity_, a)) < 1) At(velocity_, a) = 0;
        At(position, a) += At(velocity_, a) * dt;
      } else {
        At(velocity_, a) = 0;
      }
    }
    // A glide that would leave the edge is pulled back onto it before the content is moved.
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vector2 now = c->anchoredPosition();
    const Vector2 newVelocity = (now - prevPosition_) / dt;
    // Blends toward the newest speed so that one uneven frame does not set the glide: dt 0.02
    // takes a fifth of the difference, and from 0.1 on the new speed replaces the old.
    const float t = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (newVelocity - velocity_) * t;
  }
  const Box view = ViewBounds(), cont = ContentBounds();
  const Vector2 now = c->anchoredPosition();
  // The bounds are compared too, so resizing the view or content updates the bars without any
  // scrolling.
  const bool changed = !hasPrev_ || now != prevPosition_ || view.min != prevViewBounds_.min ||
                       view.max != prevViewBounds_.max || cont.min != prevContentBounds_.min ||
                       cont.max != prevContentBounds_.max;
  if (!changed) return;
  hasPrev_ = true;
  prevPosition_ = now;
  prevViewBounds_ = view;
  prevContentBounds_ = cont;
  // The event is raised only if this component still exists once the bars are updated.
  Ref<ScrollRect> self(this);
  UpdateScrollbars(offset);
  if (self) onValueChanged(normalizedPosition());
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  const Box view = ViewBounds(), cont = ContentBounds();
  Scrollbar* bars[2] = {horizontalScrollbar_.get(), verticalScrollbar_.get()};
  for (int a = 0; a < 2; ++a) {
    Scrollbar* bar = bars[a];
    if (!bar) continue;
    const float size = At(cont.size(), a);
    // The handle shrinks while the content is past an edge: view 100, content 300 and offset -20
    // give 80 / 300, about 0.27. Content of no size fills the bar.
    bar->set_size(size > 0 ? std::clamp((At(view.size(), a) - std::fabs(At(offset, a))) / size, 0.0f, 1.0f) : 1);
    // Set without notifying, so that the bar does not send the value back through Listen's handler
    // as a scroll.
    bar->SetValueWithoutNotify(NormalizedPosition(a));
  }
}

void ScrollRect::Listen(Scrollbar* bar, int axis, Multicast<void(float)>::Id& id) {
  // A bar assigned while inactive is only stored; OnEnable subscribes to it later.
  if (!bar || !isActiveAndEnabled()) return;
  Ref<ScrollRect> self(this);
  // The handler holds a handle, so a bar that outlives this component finds nothing to scroll.
  id = bar->onValueChanged.Add([self, axis](float v) {
    if (ScrollRect* s = self.get()) s->SetNormalizedPosition(v, axis);
  });
}

void ScrollRect::StopListening(Scrollbar* bar, Multicast<void(float)>::Id& id) {
  if (bar && id) bar->onValueChanged.Remove(id);
  // Zero means not subscribed, which makes a second call harmless; if the bar is gone, only the id
  // is reset.
  id = 0;
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* bar) {
  // The old bar is released first, while its id is still held; Listen overwrites the id.
  StopListening(horizontalScrollbar_.get(), horizontalListener_);
  horizontalScrollbar_ = bar;
  Listen(bar, 0, horizontalListener_);
}

void ScrollRect::set_verticalScrollbar(Scrollbar* bar) {
  StopListening(verticalScrollbar_.get(), verticalListener_);
  verticalScrollbar_ = bar;
  Listen(bar, 1, verticalListener_);
}

void ScrollRect::OnEnable() {
  Listen(horizontalScrollbar_.get(), 0, horizontalListener_);
  Listen(verticalScrollbar_.get(), 1, verticalListener_);
}

void ScrollRect::OnDisable() {
  StopListening(horizontalScrollbar_.get(), horizontalListener_);
  StopListening(verticalScrollbar_.get(), verticalListener_);
  dragging_ = false;
  velocity_ = {};
  // The first LateUpdate with content after re-enabling then counts as a change and brings bars
  // and listeners up to date.
  hasPrev_ = false;
}

}  // namespace engine
