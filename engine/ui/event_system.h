// The event system: the component on the "EventSystem" object that owns the UI's current selection
// and drives the input module beside it once per frame. Of the enabled event systems the one enabled
// last is current.
//
//   EventSystem::current()->SetSelectedGameObject(okButton);   // the old one's deselect, then the
//                                                               // new one's select
//   GameObject* focused = EventSystem::current()->currentSelectedGameObject();
//
// Input modules are the BaseInputModule components on the same object; the first of them that is
// enabled on an active object processes input (the others wait). Changing to another module
// deactivates the old one (its hover and the selection are cleared) and activates the new one (the
// selection is restored, or firstSelectedGameObject taken); that frame no input is processed.
// Disabling the event system deactivates its module the same way, and a disabled event system sends
// nothing. Main thread only.
#pragma once

#include <vector>

#include "engine/ui/base_event_data.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/raycast_result.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class BaseInputModule;

class EventSystem : public UIBehaviour {
 public:
  // The event system enabled last of those enabled; null when none is.
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return currentSelected_.get(); }
  GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
  void set_firstSelectedGameObject(GameObject* go) { firstSelected_ = go; }
  // Moves the selection: a deselect to the old object, then a select to the new one (none: only
  // the deselect). Selecting the object already selected does nothing. A call made while a
  // selection change runs (from a select or deselect handler) is refused with an error line.
  void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer);
  void SetSelectedGameObject(GameObject* selected);
  bool alreadySelecting() const { return selecting_; }

  bool sendNavigationEvents = true;
  // How far the pointer moves, in pixels, before a press becomes a drag.
  int pixelDragThreshold = 10;

  BaseInputModule* currentInputModule() const { return currentModule_.get(); }
  // Every hit under the pointer's position, topmost first, from every enabled raycaster.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  // Whether the left pointer of the current module is over a UI object.
  bool IsPointerOverGameObject() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class BaseInputModule;  // asks for a module change when one is enabled or disabled
  // The first enabled module on this object; changes to it when it is another.
  bool UpdateCurrentModule();
  void ChangeModule(BaseInputModule* module);

  Ref<GameObject> currentSelected_;
  Ref<GameObject> firstSelected_;
  Ref<BaseInputModule> currentModule_;
  bool selecting_ = false;
};

}  // namespace engine
