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

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  // The values match the game logic's numbering.
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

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
  void OnMove(AxisEventData* eventData) override;
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;

 protected:
  void OnEnable() override;
  void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

 private:
  int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
  bool reverseValue() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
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
