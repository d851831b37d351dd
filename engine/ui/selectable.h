// Selectables: the controls the event system can select (button, toggle, slider, scroll bar, text
// field). A selectable takes the selection when pressed with the left pointer button (unless its
// navigation is None), passes it on by the arrow keys (Navigation), and tints its target graphic by
// its state: disabled when not interactable, else pressed while the pointer holds it, selected while
// it is the selection, highlighted under the pointer, normal otherwise.
//
//   auto* s = go->AddComponent<Selectable>();
//   s->targetGraphic = go->GetComponent<Image>();
//   s->Select();                           // becomes the event system's selection
//   Selectable* right = s->FindSelectableOnRight();
//
// The select and deselect handling is virtual so that a derived control adds its own after the
// state change. Main thread only.
#pragma once

#include <vector>

#include "engine/ui/color_block.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/navigation.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Selectable : public UIBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  // The values match the game logic's numbering.
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

  Selectable() = default;
  Selectable(const Selectable&) = default;

  // Every selectable enabled on an active object, in the order enabled.
  static const std::vector<Selectable*>& allSelectablesArray();

  bool interactable() const { return interactable_; }
  // A selectable made not interactable gives the selection up.
  void set_interactable(bool interactable);
  virtual bool IsInteractable() const { return interactable_; }

  const Navigation& navigation() const { return navigation_; }
  void set_navigation(const Navigation& n) { navigation_ = n; }
  Transition transition = Transition::ColorTint;
  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& c);
  Ref<Graphic> targetGraphic;

  // The selectable the arrow keys would go to from here; null when none.
  Selectable* FindSelectable(Vector3 dir) const;
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;

  // Makes this the event system's selection (nothing while a selection change runs).
  virtual void Select();

  void OnMove(AxisEventData* eventData) override;
  void OnPointerDown(PointerEventData* eventData) override;
  void OnPointerUp(PointerEventData* eventData) override;
  void OnPointerEnter(PointerEventData* eventData) override;
  void OnPointerExit(PointerEventData* eventData) override;
  void OnSelect(BaseEventData* eventData) override;
  void OnDeselect(BaseEventData* eventData) override;

 protected:
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  SelectionState currentSelectionState() const;
  virtual void DoStateTransition(SelectionState state, bool instant);
  // A control with a value along an axis (slider, scroll bar): 0 horizontal, 1 vertical, -1 none.
  // Automatic navigation finds no selectable along that axis, and the arrow keys there step the
  // value instead (StepValue with +1 toward the right or up, -1 toward the left or down).
  virtual int valueAxis() const { return -1; }
  virtual void StepValue(int /*sign*/) {}
  bool IsHighlighted() const { return isPointerInside_ && !isPointerDown_ && !hasSelection_; }
  bool IsPressed() const { return IsActive() && isPointerDown_; }
  void EvaluateAndTransitionToSelectionState() {
    if (IsActive() && IsInteractable()) DoStateTransition(currentSelectionState(), false);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Navigate(AxisEventData* eventData, Selectable* target);
  void InstantClearState();

  bool interactable_ = true;
  Navigation navigation_;
  ColorBlock colors_;
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine
