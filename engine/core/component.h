// Components: the parts of a scene object that the engine drives through their lifecycle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;

// Lifecycle, as the engine runs it:
//   Awake       when the component is created on an active object (else when the object is first
//               activated)
//   OnEnable    each time it becomes enabled and active
//   Start       once, at the start of the first frame in which it is enabled and active
//   Update      once per frame, then waiting routines resume, then
//   LateUpdate  once per frame
//   OnDisable   each time it stops being enabled and active (also before destruction)
//   OnDestroy   when it is destroyed (only when it had woken)
//   OnApplicationPause(paused), OnApplicationQuit
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  // Name of the owning object.
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const { return enabledState_; }

  template <class T>
  T* GetComponent() const;

  // Waiting routines hosted on this component.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Message by method name with one string (how the Android part reaches the shell). Returns true
  // when this component has a method of that name.
  virtual bool ReceiveMessage(const std::string& method, const std::string& arg);

  // The name the component type was registered under ("" when none).
  std::string TypeName() const;

  // Components of one size class sit next to each other in memory, so that a frame walks them
  // without a cache miss per component.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

 protected:
  Component();
  Component(const Component& o);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // After a clone: handles that pointed into the original subtree can follow to the copies.
  virtual void OnCloned(const CloneMap& /*map*/) {}
  // Transforms and other passive parts take no frame calls.
  virtual bool IsDriven() const { return true; }

 private:
  friend class GameObject;
  friend class Lifecycle;    // drives the hooks and the lifecycle flags
  friend class FramePhases;  // keeps the lists of driven components
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  // Which frame calls the component's type overrides; only those are called each frame.
  enum Phase : uint8_t { kUpdate = 1, kLateUpdate = 2 };
  // How to copy a component of a given dynamic type (kept per type, not per component, so that
  // components stay small).
  static Cloner ClonerOf(const Component& c);
  static std::unordered_map<std::type_index, Cloner>& Cloners() {
    static std::unordered_map<std::type_index, Cloner> cloners;
    return cloners;
  }
  static void SetCloner(const Component& c, Cloner cloner);

  GameObject* owner_ = nullptr;
  uint8_t phases_ = 0;
  bool enabled_ = true;
  bool enabledState_ = false;  // OnEnable has run and OnDisable not since
  bool awoken_ = false;
  bool started_ = false;
  bool destroying_ = false;
  bool onDestroyRan_ = false;
  int slotUpdate_ = -1;  // index in the lists of driven components (FramePhases)
  int slotLate_ = -1;
};

}  // namespace engine
