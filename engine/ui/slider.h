// A slider: a value between minValue and maxValue (whole numbers when wholeNumbers is set), shown by
// a fill rectangle stretched to the value and a handle placed at it. The left pointer button sets
// the value where it presses and drags it (a press on the handle keeps the grab offset); the arrow
// keys along the slider's axis step it by a tenth of the range (1 for whole numbers) unless
// navigation leads to another selectable there. Each change of the value goes to onValueChanged.
//
//   slider->onValueChanged.Add([](float v) { ... });
//   slider->set_value(0.25f);
#pragma once

#include "engine/core/multicast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/value_direction.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  using Direction = ValueDirection;

  Multicast<void(float)> onValueChanged;

  RectTransform* fillRect() const { return fillRect_.get(); }
  void set_fillRect(RectTransform* rt);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void set_handleRect(RectTransform* rt);
  Direction direction() const { return direction_; }
  void set_direction(Direction d);
  float minValue() const { return minValue_; }
  void set_minValue(float v);
  float maxValue() const { return maxValue_; }
  void set_maxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool on);

  float value() const;
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void set_normalizedValue(float v);

  void OnPointerDown(PointerEventData* eventData) override;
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
  float stepSize() const { return wholeNumbers_ ? 1 : (maxValue_ - minValue_) * 0.1f; }
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(PointerEventData* eventData, const Camera* cam);
  bool MayDrag(const PointerEventData* eventData) const;
  RectTransform* clickRect() const;

  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Vector2 offset_;
};

}  // namespace engine
