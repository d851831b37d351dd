// Base of the UI toolkit's components: the notifications a rect transform sends to the components
// on its own object. Each defaults to nothing.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
 public:
  bool IsActive() const { return isActiveAndEnabled(); }
  // The object's rect transform; null when the object has a plain transform.
  RectTransform* rectTransform() const;

 protected:
  UIBehaviour() = default;
  UIBehaviour(const UIBehaviour&) = default;

  // The object's rectangle changed size or pivot.
  virtual void OnRectTransformDimensionsChange() {}
  // The object moved to another parent.
  virtual void OnTransformParentChanged() {}
  // A child was added, removed or moved among its siblings.
  virtual void OnTransformChildrenChanged() {}

 private:
  friend class RectTransform;  // sends the notifications
};

}  // namespace engine
