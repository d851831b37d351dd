#include "mapeditor/audio_track_click_listener.h"

#include "engine/ui/rect_transform_utility.h"

void AudioTrackClickListener::Start() { rectTransform = dynamic_cast<engine::RectTransform*>(transform()); }

// A click may come before the first frame has started the component.
engine::RectTransform* AudioTrackClickListener::rect() const {
  if (engine::RectTransform* rt = rectTransform.get()) return rt;
  return dynamic_cast<engine::RectTransform*>(transform());
}

void AudioTrackClickListener::OnPointerClick(engine::PointerEventData* eventData) {
  engine::RectTransform* rt = rect();
  if (!rt || !eventData) return;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, eventData->position,
                                                                        eventData->pressEventCamera(), local))
    return;
  const float w = rt->rect().width;
  // A rectangle without width has no position along it.
  if (!(w > 0)) return;
  const float p = (local.x + w * 0.5f) / w;
  if (actionClickTrack) actionClickTrack(p);
}
