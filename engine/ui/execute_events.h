// The one dispatch of UI events: finds the components of a handler interface on an object (or on its
// nearest ancestor that has one) and calls each, in component order. A handler may destroy anything,
// its own object and the event system included: the list is taken before the first call, every
// component is checked to be alive, enabled and on an active object right before its call, and what
// a handler throws is logged as one line and stops nothing but that handler.
//
//   ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler* h) { h->OnSubmit(&data); });
//   GameObject* taker = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto* h) { ... });
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"

namespace engine {

class ExecuteEvents {
 public:
  // Whether an enabled component on the object implements T.
  template <class T>
  static bool CanHandleEvent(const GameObject* go) {
    if (!go || !go->alive()) return false;
    for (auto& c : go->components())
      if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return true;
    return false;
  }

  // The object, or its nearest ancestor, that can handle T; null when none.
  template <class T>
  static GameObject* GetEventHandler(GameObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
      if (CanHandleEvent<T>(t->gameObject())) return t->gameObject();
    return nullptr;
  }

  // Calls fn with every enabled handler of T on the object; true when there was one.
  template <class T, class F>
  static bool Execute(GameObject* target, F&& fn) {
    if (!target || !target->alive()) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
      if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
      Component* c = ref.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      T* handler = dynamic_cast<T*>(c);
      GuardedCall("event handler of " + c->name(), [&] { fn(handler); });
    }
    return !handlers.empty();
  }

  // Execute on the object or its nearest ancestor that can handle T; returns that object.
  template <class T, class F>
  static GameObject* ExecuteHierarchy(GameObject* root, F&& fn) {
    GameObject* go = GetEventHandler<T>(root);
    if (!go) return nullptr;
    Ref<GameObject> keep(go);
    Execute<T>(go, fn);
    return keep.get();
  }
};

}  // namespace engine
