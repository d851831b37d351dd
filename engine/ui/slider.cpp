/*
 * Maps a value in a range to a 0..1 position and back, showing it through the anchors of the fill
 * and the handle. Presses, drags and arrow steps pass through Set, which clamps, rounds if asked,
 * redraws and then notifies. OnPointerDown decides the grab offset that later drags subtract, so
 * it must run before OnDrag.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
// An empty range gives 0 instead of dividing by zero. A range running downward works too: from 10
// to 0, the value 7.5 gives 0.25.
float InverseLerp(float a, float b, float v) { return a == b ? 0 : std::clamp((v - a) / (b - a), 0.0f, 1.0f); }
}  // namespace

void Slider::set_fillRect(RectTransform* rt) {
  fillRect_ = rt;
  UpdateVisuals();
}
void Slider::set_handleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}
void Slider::set_direction(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
// The handle moves to the new range first: the value's listeners, told last, may destroy the slider.
void Slider::set_minValue(float v) {
  minValue_ = v;
  // Set returns early when the value still fits, yet the handle has to move. With value 5, raising
  // the maximum from 10 to 20 moves it from 0.5 to 0.25.
  UpdateVisuals();
  Set(value_, true);
}
void Slider::set_maxValue(float v) {
  maxValue_ = v;
  UpdateVisuals();
  Set(value_, true);
}
void Slider::set_wholeNumbers(bool on) {
  wholeNumbers_ = on;
  UpdateVisuals();
  Set(value_, true);
}

// Rounding on reading matters in set_wholeNumbers, which redraws before Set has rounded the stored
// number.
float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

float Slider::normalizedValue() const { return InverseLerp(minValue_, maxValue_, value()); }

// In a whole-number range of 0 to 10, 0.26 becomes 2.6 and is stored as 3, so normalizedValue then
// reads 0.3.
void Slider::set_normalizedValue(float v) { set_value(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f)); }

float Slider::ClampValue(float v) const {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  float c = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  return wholeNumbers_ ? std::round(c) : c;
}

void Slider::Set(float v, bool notify) {
  const float c = ClampValue(v);
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  // Listeners run last, after the new value is stored and drawn.
  if (notify) onValueChanged(c);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
  // Needed even after Set, which skips drawing when the value is unchanged.
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int a = axis();
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 min = fill->anchorMin(), max = fill->anchorMax();
    // At 0.25 the fill spans 0 to 0.25 with the handle at 0.25; reversed, the fill spans 0.75 to 1
    // with the handle at 0.75.
    SetAxis(min, a, reverseValue() ? 1 - n : 0);
    SetAxis(max, a, reverseValue() ? 1 : n);
    fill->set_anchorMin(min);
    fill->set_anchorMax(max);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 min = handle->anchorMin(), max = handle->anchorMax();
    const float at = reverseValue() ? 1 - n : n;
    SetAxis(min, a, at);
    SetAxis(max, a, at);
    handle->set_anchorMin(min);
    handle->set_anchorMax(max);
  }
}

RectTransform* Slider::clickRect() const {
  // The handle moves inside its parent, the fill inside its own; either stands for the track.
  if (RectTransform* h = handleRect_.get())
    if (h->parent()) return dynamic_cast<RectTransform*>(h->parent());
  if (RectTransform* f = fillRect_.get())
    if (f->parent()) return dynamic_cast<RectTransform*>(f->parent());
  return nullptr;
}

bool Slider::MayDrag(const PointerEventData* e) const {
  return IsActive() && IsInteractable() && e && e->button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(PointerEventData* e, const Camera* cam) {
  RectTransform* track = clickRect();
  if (!track) return;
  const Rect r = track->rect();
  const float size = Axis({r.width, r.height}, axis());
  // A track without length has no positions to choose from and would divide by zero below.
  if (size <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e->position, cam, local)) return;
  local = local - Vector2{r.x, r.y} - offset_;
  // On a track of 200, a pointer 50 from its start gives 0.25. Positions beyond the ends stop at 0
  // or 1.
  const float v = std::clamp(Axis(local, axis()) / size, 0.0f, 1.0f);
  set_normalizedValue(reverseValue() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData* e) {
  if (!MayDrag(e)) return;
  Ref<Slider> self(this);
  Selectable::OnPointerDown(e);
  if (!self) return;
  // Clears the offset of an earlier grab, so a press beside the handle brings the handle exactly
  // to the pointer.
  offset_ = {};
  RectTransform* handle = handleRect_.get();
  if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, e->pointerPressRaycast.screenPosition,
                                                                   e->enterEventCamera())) {
    // A press on the handle keeps it where it is, under the pointer at the same offset.
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e->pointerPressRaycast.screenPosition,
                                                                 e->pressEventCamera(), local)) {
      const Rect hr = handle->rect();
      offset_ = local - Vector2{hr.x + hr.width * 0.5f, hr.y + hr.height * 0.5f};
    }
  } else {
    UpdateDrag(e, e->pressEventCamera());
  }
}

void Slider::OnDrag(PointerEventData* e) {
  if (!MayDrag(e)) return;
  UpdateDrag(e, e->pressEventCamera());
}

// No clamp is needed because Set applies one. On a right-to-left slider from 0 to 10, the right
// arrow lowers the value by 1.
void Slider::StepValue(int sign) { set_value(value() + (reverseValue() ? -sign : sign) * stepSize()); }

}  // namespace engine
