/*
 * Ties a new, still unused event to the event system given.
 */
#include "engine/ui/base_event_data.h"

#include "engine/ui/event_system.h"

namespace engine {

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}

}  // namespace engine
