/*
 * Turns pointer and arrow-key input into a value, and draws that value by moving the handle's
 * anchors inside its parent. Pages, drags and steps end in Set, which stores the number, then
 * redraws and notifies if the value as read has changed. OnBeginDrag must store the grab offset
 * before UpdateDrag subtracts it. Without a handle, drawing, paging and dragging do nothing, while
 * the value can still be set and stepped.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
}  // namespace

void Scrollbar::set_handleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}
void Scrollbar::set_direction(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Scrollbar::set_size(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  UpdateVisuals();
}
void Scrollbar::set_numberOfSteps(int n) {
  numberOfSteps_ = std::max(0, n);
  UpdateVisuals();
}

float Scrollbar::value() const {
  // Five steps leave four gaps, so a stored 0.3 reads as round(1.2) / 4 = 0.25. A count of 1 would
  // divide by zero and is treated as continuous.
  if (numberOfSteps_ > 1) return std::round(value_ * (numberOfSteps_ - 1)) / (numberOfSteps_ - 1);
  return value_;
}

void Scrollbar::Set(float v, bool notify) {
  // Rounded values are compared: with five steps, going from 0.3 to 0.35 stores the new number but
  // neither redraws nor notifies.
  const float before = value();
  value_ = v;
  if (value() == before) return;
  UpdateVisuals();
  if (notify) onValueChanged(value());
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

RectTransform* Scrollbar::containerRect() const {
  RectTransform* h = handleRect_.get();
  return h && h->parent() ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect_.get();
  if (!h) return;
  const int a = axis();
  // The handle's start travels over the part of the track it doesn't cover. Size 0.2 and value
  // 0.25 give anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  const float movement = std::clamp(value(), 0.0f, 1.0f) * (1 - size_);
  Vector2 min = h->anchorMin(), max = h->anchorMax();
  const float start = reverseValue() ? 1 - movement - size_ : movement;
  SetAxis(min, a, start);
  SetAxis(max, a, start + size_);
  h->set_anchorMin(min);
  h->set_anchorMax(max);
}

bool Scrollbar::MayDrag(const PointerEventData* e) const {
  return IsActive() && IsInteractable() && e && e->button == PointerEventData::InputButton::Left;
}

void Scrollbar::OnPointerDown(PointerEventData* e) {
  if (!MayDrag(e)) return;
  Ref<Scrollbar> self(this);
  Selectable::OnPointerDown(e);
  if (!self) return;
  RectTransform* h = handleRect_.get();
  if (!h || RectTransformUtility::RectangleContainsScreenPoint(h, e->position, e->enterEventCamera())) return;
  // Beside the handle: one page toward the pointer.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e->position, e->pressEventCamera(), local)) return;
  const float toward = Axis(local - Centre(h->rect()), axis());
  // Pointer coordinates grow right and up, so a reversed bar pages down when the pointer lies on
  // the positive side.
  const float page = (toward > 0) != reverseValue() ? size_ : -size_;
  set_value(std::clamp(value() + page, 0.0f, 1.0f));
}

void Scrollbar::OnBeginDrag(PointerEventData* e) {
  if (!MayDrag(e)) return;
  RectTransform* h = handleRect_.get();
  if (!h) return;
  // The offset stays zero if the press missed the handle, and the drag then centres the handle on
  // the pointer.
  offset_ = {};
  Vector2 local;
  if (RectTransformUtility::RectangleContainsScreenPoint(h, e->pointerPressRaycast.screenPosition, e->enterEventCamera()) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e->pointerPressRaycast.screenPosition,
                                                               e->pressEventCamera(), local))
    offset_ = local - Centre(h->rect());
}

void Scrollbar::OnDrag(PointerEventData* e) {
  if (!MayDrag(e)) return;
  UpdateDrag(e);
}

void Scrollbar::UpdateDrag(const PointerEventData* e) {
  RectTransform* track = containerRect();
  RectTransform* h = handleRect_.get();
  if (!track || !h) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e->position, e->pressEventCamera(), local)) return;
  const Rect tr = track->rect();
  const Rect hr = h->rect();
  // Where the handle's lower corner would be, within the track.
  const Vector2 corner = local - offset_ - Vector2{tr.x, tr.y} - Vector2{hr.width, hr.height} * 0.5f;
  // A track of 200 with size 0.2 leaves 160 to travel, so a corner at 80 means 0.5. A handle that
  // fills the track leaves nothing to divide by.
  const float remaining = Axis({tr.width, tr.height}, axis()) * (1 - size_);
  if (remaining <= 0) return;
  const float v = std::clamp(Axis(corner, axis()) / remaining, 0.0f, 1.0f);
  set_value(reverseValue() ? 1 - v : v);
}

void Scrollbar::StepValue(int sign) {
  set_value(std::clamp(value() + (reverseValue() ? -sign : sign) * stepSize(), 0.0f, 1.0f));
}

}  // namespace engine
