// A scroll bar: a handle of relative `size` (0..1) that slides along its track to `value` (0 at
// the start of the direction, 1 at its end). The left pointer button drags the handle (keeping the
// grab offset) or, pressed on the track beside it, pages the value one handle size toward the
// pointer; the arrow keys along its axis step it (by one step of numberOfSteps, else a tenth).
// Each change goes to onValueChanged. The value is kept as set, also outside 0..1 (a scroll view's
// position may run past its ends); the handle is drawn at the value clamped to 0..1.
//
//   scrollbar->onValueChanged.Add([](float v) { ... });
//   scrollbar->set_value(1);
#pragma once

#include "engine/core/multicast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/value_direction.h"

namespace engine {

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  using Direction = ValueDirection;

  Multicast<void(float)> onValueChanged;

  RectTransform* handleRect() const { return handleRect_.get(); }
  void set_handleRect(RectTransform* rt);
  Direction direction() const { return direction_; }
  void set_direction(Direction d);
  // With numberOfSteps > 1 the value reads rounded to one of that many steps.
  float value() const;
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void set_size(float s);  // clamped to 0..1
  int numberOfSteps() const { return numberOfSteps_; }
  void set_numberOfSteps(int n);

  void OnPointerDown(PointerEventData* eventData) override;
  void OnBeginDrag(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void OnInitializePotentialDrag(PointerEventData* eventData) override { eventData->useDragThreshold = false; }

 protected:
  void OnEnable() override;
  int valueAxis() const override { return axis(); }
  // One step toward the end (+1) or the start (-1) of the direction as seen on screen.
  void StepValue(int sign) override;
  void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

 private:
  int axis() const { return AxisOf(direction_); }
  bool reverseValue() const { return IsReversed(direction_); }
  float stepSize() const { return numberOfSteps_ > 1 ? 1.0f / (numberOfSteps_ - 1) : 0.1f; }
  RectTransform* containerRect() const;
  bool MayDrag(const PointerEventData* eventData) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData* eventData);

  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;
  Vector2 offset_;
};

}  // namespace engine
