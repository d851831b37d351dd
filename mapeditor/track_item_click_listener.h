// A marker component of the editor's scene that carries no behaviour of its own.
#pragma once

#include "engine/core/component.h"

class TrackItemClickListener : public engine::Component {
 protected:
  bool IsDriven() const override { return false; }
};
