/*
 * Lets the event system enabled last drive input: each frame it settles which module on its object
 * is active and, if that has not changed, has it process. Changing the selection or the module
 * runs code that may destroy the event system, so both hold a Ref to it and stop once that is
 * empty. Raycasts gather the hits of the enabled raycasters and sort them into one order.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/console.h"
#include "engine/ui/base_input_module.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic_raycaster.h"

namespace engine {

namespace {
// Enabled event systems, the one enabled last at the back.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}
}  // namespace

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() {
  Systems().push_back(this);
}

void EventSystem::OnDisable() {
  auto& s = Systems();
  // Leaves the list first, so current() no longer returns this system while the module's exit
  // handlers run.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  if (BaseInputModule* m = currentModule_.get()) {
    currentModule_.reset();
    m->DeactivateModule();  // sends the exits and clears the selection
  }
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  BaseEventData data(this);
  SetSelectedGameObject(selected, &data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer) {
  if (selecting_) {
    Debug::LogError("Attempting to select " + (selected ? selected->name() : std::string("nothing")) +
                    " while already selecting an object.");
    return;
  }
  if (selected == currentSelected_.get()) return;
  // A handler may destroy this event system; nothing of it is touched after a handler once it is
  // gone.
  Ref<EventSystem> self(this);
  // Held as a Ref because a deselect handler may destroy the new object; the selection then ends
  // up empty.
  Ref<GameObject> next(selected);
  selecting_ = true;
  Ref<GameObject> previous = currentSelected_;
  ExecuteEvents::Execute<IDeselectHandler>(previous.get(), [&](IDeselectHandler* h) { h->OnDeselect(pointer); });
  if (!self) return;
  // Deselect handlers still see the old object as selected, select handlers the new one.
  currentSelected_ = next;
  ExecuteEvents::Execute<ISelectHandler>(next.get(), [&](ISelectHandler* h) { h->OnSelect(pointer); });
  if (!self) return;
  selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  std::vector<GraphicRaycaster*> order = GraphicRaycaster::allRaycasters();
  for (size_t i = 0; i < order.size(); ++i) {
    size_t first = results.size();
    order[i]->Raycast(eventData, results);
    for (size_t k = first; k < results.size(); ++k) results[k].index = static_cast<int>(i);  // enable order
  }
  // Topmost first: the higher sorting order, then the canvas enabled later, then the graphic drawn
  // later, then the nearer.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // With two canvases of equal sorting order at places 0 and 1, the hits of the second come
    // before those of the first, whatever their depths.
    if (a.index != b.index) return a.index > b.index;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
  });
  // From here on index is the hit's rank in the sorted list, no longer its raycaster's place.
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

bool EventSystem::IsPointerOverGameObject() const {
  BaseInputModule* m = currentModule_.get();
  return m && m->IsPointerOverGameObject(-1);
}

void EventSystem::Update() {
  if (current() != this) return;
  if (UpdateCurrentModule()) return;  // a new module starts with the next frame's input
  if (BaseInputModule* m = currentModule_.get()) m->Process();
}

bool EventSystem::UpdateCurrentModule() {
  BaseInputModule* first = nullptr;
  for (auto* m : gameObject()->GetComponents<BaseInputModule>())
    if (m->isActiveAndEnabled()) {
      first = m;
      break;
    }
  // With no enabled module, first is null and the change only deactivates the old one.
  if (first == currentModule_.get()) return false;
  ChangeModule(first);
  return true;
}

void EventSystem::ChangeModule(BaseInputModule* module) {
  Ref<EventSystem> self(this);
  Ref<BaseInputModule> next(module);
  if (BaseInputModule* old = currentModule_.get()) {
    // Cleared before the call, so currentInputModule() is null while the old module shuts down.
    currentModule_.reset();
    old->DeactivateModule();
    if (!self) return;
  }
  currentModule_ = next;
  if (BaseInputModule* m = next.get()) m->ActivateModule();
}

}  // namespace engine
