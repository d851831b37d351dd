// Turns a click on the track's rectangle into the click's relative position along it: 0 at the
// left edge, 1 at the right edge (for a pivot at the horizontal centre), not clamped.
//
//   listener->actionClickTrack = [](float p) { ... };
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

class AudioTrackClickListener : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::function<void(float)> actionClickTrack;

  void OnPointerClick(engine::PointerEventData* eventData) override;

 protected:
  void Start() override;

 private:
  engine::RectTransform* rect() const;

  engine::Ref<engine::RectTransform> rectTransform;
};
