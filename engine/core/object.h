// Base of scene objects and components, and the weak handle that reads as none once its target is
// destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace engine {

namespace detail {
// Shared between an object and every handle to it.
struct Life {
  bool alive = true;   // false from the moment the object's destruction begins
  bool freed = false;  // the object's memory has been given back
};

// Internal: a pointer the engine keeps across a call into a component, which may destroy anything.
// Unlike Ref it still reads the object while its destruction runs, and none once it is freed.
template <class T>
class Held {
 public:
  explicit Held(T* p) : life_(p->life()), ptr_(p) {}
  T* get() const { return life_->freed ? nullptr : ptr_; }
  explicit operator bool() const { return !life_->freed; }

 private:
  std::shared_ptr<Life> life_;
  T* ptr_;
};
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return id_; }
  // False once the object has been destroyed, and already while its destruction runs its last
  // calls (OnDisable, OnDestroy).
  bool alive() const { return life_->alive; }
  const std::shared_ptr<detail::Life>& life() const { return life_; }

  // Destroys the object at the end of the current frame, or of the next one when called between
  // frames (game objects with their subtree).
  static void Destroy(Object* obj);
  // Destroys the object now.
  static void DestroyImmediate(Object* obj);

 protected:
  Object();
  // A copy is a new object with a life of its own.
  Object(const Object&);

 private:
  friend class Lifecycle;  // marks the object dead when its destruction begins
  std::shared_ptr<detail::Life> life_;
  int id_;
};

// Raised when code goes through a handle whose object has been destroyed.
class MissingReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CloneMap;

// A weak handle to a scene object or component. It never keeps its target alive and reads as none
// (null, false) once the target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : life_(p ? p->life() : nullptr), ptr_(p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw MissingReferenceException("the object of this reference has been destroyed");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  // The address is compared before the life is read: asking a handle whether it is some other
  // object (a per-frame question of many handles) touches no memory but the handle's own.
  bool operator==(const T* p) const { return p ? ptr_ == p && get() != nullptr : get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  void reset() { *this = Ref(); }

  // Points the handle at the clone of its target when its target was part of a cloned subtree.
  void Remap(const CloneMap& map);

 private:
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

// Original-to-clone table handed to components after a subtree has been cloned, so that handles
// inside the subtree can follow to the copies.
class CloneMap {
 public:
  void Add(const Object* original, Object* clone) { map_[original] = clone; }
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  template <class T>
  T* Map(T* original) const {
    Object* c = Find(original);
    return c ? dynamic_cast<T*>(c) : original;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

template <class T>
void Ref<T>::Remap(const CloneMap& map) {
  if (T* p = get()) *this = Ref(map.Map(p));
}

}  // namespace engine
