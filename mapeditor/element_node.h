// A marker component of the editor's scene on the preview's element objects; no behaviour.
#pragma once

#include "engine/core/component.h"

class ElementNode : public engine::Component {
 protected:
  bool IsDriven() const override { return false; }
};
