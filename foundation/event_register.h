// The process-wide event bus keyed by event name. Components and the hot-update logic register
// callbacks under a name; a dispatch of that name runs them in the order they were added. Main
// thread only.
#pragma once

#include <any>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"

// One event: its name and an optional payload (an empty `Data` is "no payload").
struct EventData {
  std::string Name;
  std::any Data;

  explicit EventData(std::string name) : Name(std::move(name)) {}
  EventData(std::string name, std::any data) : Name(std::move(name)), Data(std::move(data)) {}
  // A text payload is stored as std::string so that listeners read every text the same way; a null
  // pointer is no payload.
  EventData(std::string name, const char* text) : Name(std::move(name)) {
    if (text) Data = std::string(text);
  }
};

// Names of the shell's events; each value equals its constant's name.
struct ENUM_EVENT_CORE {
  static constexpr const char* LANGUAGE_SWITCH = "LANGUAGE_SWITCH";
  static constexpr const char* MUSIC_PLAY_BG = "MUSIC_PLAY_BG";
  static constexpr const char* MUSIC_PLAY_EFFECT = "MUSIC_PLAY_EFFECT";
  static constexpr const char* MUSIC_PLAY_DIALOG = "MUSIC_PLAY_DIALOG";
  static constexpr const char* TIPS_CLOSE = "TIPS_CLOSE";
};

// A callback of the bus. Besides the function it carries an identity: the object it acts for and
// the method it calls. Two callbacks are equal when both are the same, so a component can remove
// "its handler" with a freshly made callback, the way it registered it.
//
// A callback bound to a scene object or component holds it weakly: once the object is destroyed
// the callback is gone (`alive()` false), the bus no longer calls it and drops it at the next change
// of its list. A component that forgets to remove its handler is thus never called after its end.
class EventCallback {
 public:
  using Function = std::function<void(EventData&)>;

  EventCallback() = default;

  // A free function: its address is its identity.
  EventCallback(void (*fn)(EventData&)) : fn_(fn) {
    if (fn) method_ = Bytes(fn);
  }

  // A method of an object. The identity is the object (as the class that declares the method sees
  // it) and the method.
  template <class T, class U>
  EventCallback(U* target, void (T::*method)(EventData&))
      : target_(static_cast<const T*>(target)), method_(Bytes(method)) {
    T* self = target;
    fn_ = [self, method](EventData& e) { (self->*method)(e); };
    Watch(target);
  }
  template <class T, class U>
  EventCallback(const U* target, void (T::*method)(EventData&) const)
      : target_(static_cast<const T*>(target)), method_(Bytes(method)) {
    const T* self = target;
    fn_ = [self, method](EventData& e) { (self->*method)(e); };
    Watch(target);
  }

  // Any callable under an explicit identity: `target` is the object it acts for (may be null) and
  // `key` names the method (a script function's name or registry key, a lambda's purpose).
  static EventCallback Keyed(const void* target, std::string key, Function fn) {
    EventCallback c;
    c.target_ = target;
    c.method_ = "key:" + key;
    c.fn_ = std::move(fn);
    return c;
  }
  // The same for a typed target; a scene object or component is held weakly, as above.
  template <class U>
  static EventCallback Keyed(const U* target, std::string key, Function fn) {
    EventCallback c = Keyed(static_cast<const void*>(target), std::move(key), std::move(fn));
    c.Watch(target);
    return c;
  }

  const void* target() const { return target_; }
  // False once the scene object the callback is bound to has been destroyed; always true for a
  // callback bound to no scene object.
  bool alive() const { return !bound_ || owner_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(EventData& e) const { fn_(e); }

  // Same object and same method; the functions themselves are not compared.
  bool operator==(const EventCallback& o) const { return target_ == o.target_ && method_ == o.method_; }

 private:
  // The identity of a function or member pointer: its type and its bytes. Member pointers of
  // different classes may share bytes (virtual slots), hence the type name in front.
  template <class P>
  static std::string Bytes(P p) {
    std::string s = typeid(P).name();
    s.push_back('\0');
    char raw[sizeof(P)];
    std::memcpy(raw, &p, sizeof(P));
    s.append(raw, sizeof(P));
    return s;
  }

  template <class U>
  void Watch(const U* target) {
    if constexpr (std::is_base_of_v<engine::Object, U>) {
      if (!target) return;
      owner_ = engine::Ref<const engine::Object>(target);
      bound_ = true;
    }
  }

  const void* target_ = nullptr;
  std::string method_;
  Function fn_;
  engine::Ref<const engine::Object> owner_;  // the scene object the callback acts for, if any
  bool bound_ = false;
};

class EventRegister {
 public:
  EventRegister() = delete;

  // Appends the callback to the list of `type` (starting a list when there is none). The same
  // callback may be added several times and then runs as often. An empty callback is refused with
  // std::invalid_argument: it could only fail later, inside somebody else's dispatch. Callbacks whose
  // scene object is gone are dropped from the list on the way.
  static void AddEventListoner(const std::string& type, EventCallback callback);
  // Removes the last occurrence of the callback from the list of `type`; a name whose list becomes
  // empty is forgotten. A callback that is not in the list changes nothing. Callbacks whose scene
  // object is gone are dropped too (and match nothing: another object may live at that address now).
  static void RemoveEventListoner(const std::string& type, const EventCallback& callback);

  // Runs the list of the event's name with the event, in the order the callbacks were added. The
  // list is taken as it stands when the dispatch begins: callbacks added or removed meanwhile take
  // effect from the next dispatch. A callback whose scene object is gone, also one destroyed by an
  // earlier callback of the same dispatch, is passed over. A callback's exception ends the dispatch
  // and reaches the caller.
  static void Dispatch(EventData& e);
  static void Dispatch(const std::string& type);
  static void Dispatch(const std::string& type, std::any data);
  static void Dispatch(const std::string& type, const char* text);

  // Inspection: callbacks under `type` (0 when the name has no list), and names that have a list.
  // Callbacks whose scene object is gone count until their list next changes.
  static std::size_t ListonerCount(const std::string& type);
  static std::size_t EventCount();

 private:
  // A list is shared with the dispatches running over it; a change while it is shared makes a copy,
  // so a running dispatch keeps walking the list it started with.
  using List = std::shared_ptr<std::vector<EventCallback>>;
  static std::unordered_map<std::string, List>& DicListoner();
};
