// Scene objects: a name, an active flag, a transform and a list of components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_types.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject : public Object {
 public:
  ~GameObject() override;

  // A new active object at the root of the current scene, or under `parent` (local position zero).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  // The same with a transform of a derived kind (a rect transform for UI objects).
  template <class TTransform>
  static GameObject* CreateWith(const std::string& name, Transform* parent = nullptr);

  // An active object by name anywhere in the loaded scenes, or by slash path from a scene root
  // ("Launcher/UI_LOGO"), where of several children of one name the active one is taken; null
  // when none.
  static GameObject* Find(const std::string& nameOrPath);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  Transform* transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // A template or other asset object: outside every scene, never driven.
  bool isAsset() const { return asset_; }

  // The new component; null when it destroyed itself or its object in its Awake or OnEnable.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // By registered type name; null (and an error line) when the name is unknown.
  Component* AddComponent(const std::string& typeName);

  template <class T>
  T* GetComponent() const;
  Component* GetComponent(const std::string& typeName) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the method of that name on every component of this object; false when none has it. An
  // inactive object takes no messages (a warning says so), as one queued by name cannot find it.
  bool SendMessage(const std::string& method, const std::string& arg = {});

 private:
  friend class Lifecycle;    // drives the lifecycle of the object's components
  friend class Hierarchy;    // moves template roots out of the scenes
  friend class SceneManager;  // keeps marked roots across loads
  friend void DontDestroyOnLoad(Object* obj);
  friend GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays);
  explicit GameObject(std::string name);
  // Every object is made here, with its transform of the kind it keeps for life.
  static GameObject* CreateWithTransform(const std::string& name, Transform* parent, std::unique_ptr<Transform> t,
                                         Component::Cloner cloner);
  Component* Attach(std::unique_ptr<Component> c, Component::Cloner cloner, uint8_t phases);
  template <class T>
  static uint8_t PhasesOf();
  template <class T>
  static Component::Cloner ClonerFor();
  // Copies `src` and its subtree under `parent` (instantiate.cpp).
  static GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map, std::vector<Component*>& cloned,
                               bool isRoot);
  static void NotifyCloned(const std::vector<Component*>& cloned, const CloneMap& map);

  std::string name_;
  bool activeSelf_ = true;
  bool asset_ = false;
  bool keepOnLoad_ = false;
  bool destroying_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Clones a live object (or a template) with its subtree and every component on it. The clone's
// name is the original's with "(Clone)" appended.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr, bool worldPositionStays = false) {
  GameObject* go = Instantiate(originalComponent->gameObject(), parent, worldPositionStays);
  return go ? go->template GetComponent<T>() : nullptr;
}

// Keeps a root object (and its subtree) when a scene is loaded.
void DontDestroyOnLoad(Object* obj);

// ---- templates ----

template <class T>
Component::Cloner GameObject::ClonerFor() {
  if constexpr (std::is_copy_constructible_v<T>) {
    return [](const Component& c) -> std::unique_ptr<Component> {
      return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
    };
  } else {
    return nullptr;
  }
}

// A type overrides a frame call when the name no longer resolves to the base's own method (or is
// not accessible from here, which only an override can cause).
template <class T>
uint8_t GameObject::PhasesOf() {
  uint8_t phases = 0;
  if constexpr (!requires { &T::Update; }) {
    phases |= Component::kUpdate;
  } else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
    phases |= Component::kUpdate;
  }
  if constexpr (!requires { &T::LateUpdate; }) {
    phases |= Component::kLateUpdate;
  } else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
    phases |= Component::kLateUpdate;
  }
  return phases;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
  T* raw = c.get();
  return Attach(std::move(c), ClonerFor<T>(), PhasesOf<T>()) ? raw : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i)
    if (T* t = transform_->GetChild(i)->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  auto mine = GetComponents<T>();
  out.insert(out.end(), mine.begin(), mine.end());
  for (int i = 0; i < transform_->childCount(); ++i) {
    auto sub = transform_->GetChild(i)->gameObject()->template GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->template GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->template GetComponent<T>() : nullptr;
}

template <class TTransform>
GameObject* GameObject::CreateWith(const std::string& name, Transform* parent) {
  static_assert(std::is_base_of_v<Transform, TTransform>);
  return CreateWithTransform(name, parent, std::unique_ptr<Transform>(new TTransform()), ClonerFor<TTransform>());
}

template <class T>
void ComponentTypes::Register(const std::string& name) {
  RegisterImpl(
      name, typeid(T), [](GameObject* go) -> Component* { return go->template AddComponent<T>(); },
      [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
}

}  // namespace engine
