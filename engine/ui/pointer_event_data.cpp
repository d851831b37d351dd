/*
 * Looks up event cameras through the raycaster that produced each hit; without a raycaster the
 * result is null.
 */
#include "engine/ui/pointer_event_data.h"

#include "engine/ui/graphic_raycaster.h"

namespace engine {

const Camera* PointerEventData::pressEventCamera() const {
  GraphicRaycaster* m = pointerPressRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

const Camera* PointerEventData::enterEventCamera() const {
  GraphicRaycaster* m = pointerCurrentRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

}  // namespace engine
