// A scroll view: a content rectangle moved inside a viewport by dragging with the left pointer
// button, with optional scroll bars that show and set the position. normalizedPosition is (0, 0)
// with the content's bottom-left at the viewport's bottom-left and (1, 1) at its top-right.
// Movement past the content's edges is free (Unrestricted), pulled back after the drag (Elastic:
// the drag goes at a rubber rate past the edge) or stopped at the edge (Clamped). With inertia the
// content coasts after a drag, slowing by decelerationRate each second. Each frame that the
// position or the bounds changed, the scroll bars follow and onValueChanged gets the position.
//
//   scroll->set_content(contentRt);
//   scroll->set_verticalScrollbar(bar);          // the bar's value moves the content, and back
//   scroll->set_verticalNormalizedPosition(1);   // the top
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/multicast.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  // The values match the game logic's numbering.
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Multicast<void(Vector2)> onValueChanged;

  RectTransform* content() const { return content_.get(); }
  void set_content(RectTransform* rt) { content_ = rt; }
  // The visible window; the scroll view's own rectangle when none is set.
  RectTransform* viewport() const { return viewport_.get(); }
  void set_viewport(RectTransform* rt) { viewport_ = rt; }
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;

  Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
  void set_horizontalScrollbar(Scrollbar* bar);
  Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
  void set_verticalScrollbar(Scrollbar* bar);

  Vector2 velocity() const { return velocity_; }
  void set_velocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void set_normalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  void OnInitializePotentialDrag(PointerEventData* eventData) override;
  void OnBeginDrag(PointerEventData* eventData) override;
  void OnDrag(PointerEventData* eventData) override;
  void OnEndDrag(PointerEventData* eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // Axis-aligned boxes in the viewport's local units.
  struct Box {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  RectTransform* viewRect() const;
  Box ViewBounds() const;
  Box ContentBounds() const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  // How far the content, moved by delta, must move back to stay within the view (0 when it may).
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void UpdateScrollbars(Vector2 offset);
  void Listen(Scrollbar* bar, int axis, Multicast<void(float)>::Id& id);
  void StopListening(Scrollbar* bar, Multicast<void(float)>::Id& id);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Ref<Scrollbar> horizontalScrollbar_;
  Ref<Scrollbar> verticalScrollbar_;
  Multicast<void(float)>::Id horizontalListener_ = 0;
  Multicast<void(float)>::Id verticalListener_ = 0;
  Vector2 velocity_;
  bool dragging_ = false;
  bool hasPrev_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
  Box prevViewBounds_, prevContentBounds_;
};

}  // namespace engine
