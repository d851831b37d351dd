// What every UI event carries: the event system that sends it, whether a handler has used it (a used
// event stops the pass that sent it) and the object that was selected when it was sent. Submit,
// select, deselect and cancel events carry only this; pointer and move events carry more.
#pragma once

#include "engine/core/game_object.h"

namespace engine {

class EventSystem;

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem = nullptr);
  virtual ~BaseEventData() = default;

  EventSystem* eventSystem() const { return eventSystem_.get(); }
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  GameObject* selectedObject() const { return selectedObject_.get(); }
  void set_selectedObject(GameObject* go) { selectedObject_ = go; }

 private:
  Ref<EventSystem> eventSystem_;
  bool used_ = false;
  Ref<GameObject> selectedObject_;
};

}  // namespace engine
