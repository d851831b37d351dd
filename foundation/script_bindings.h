// The foundation's public classes as the hot-update logic reaches them by name: the configuration
// record, levelled logging, the usage log, the timer service, the data tables, the event bus, the
// string, file and path helpers, and the delegate shape of the event bus.
//
//   RegisterFoundationShapes(domain.shapes());   // after the engine's shapes
//   RegisterFoundationTypes(domain);
//   -- script: TimeManager.Instance:SetCountDown(2, function() LogUtils.Debug("done") end)
//
// Singletons that are no scene objects reach the script through one handle each (`Ins` or
// `Instance`, as the class names it); the handle's members act on the instance of the moment.
#pragma once

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/script/app_domain.h"
#include "foundation/event_register.h"

namespace script_bindings {

// The script handle of the singleton T: one process-long object; it holds no pointer to T, so a
// singleton that is dropped and made again is the one its members reach.
template <class T>
class Singleton final : public engine::Object {
 public:
  static Singleton* Handle() {
    static Singleton* handle = new Singleton();  // never freed: handles may outlive any domain
    return handle;
  }

 private:
  Singleton() = default;
};

template <class T>
T& Resolve(T& t) {
  return t;
}
template <class T>
T& Resolve(T* t) {
  if (!t) throw std::logic_error("the instance is gone");
  return *t;
}

// Member functions of the singleton T (reached through `Get`) as methods of its handle.
template <class T, auto Get>
struct On {
  template <class R, class C, class... A>
  static auto Call(R (C::*m)(A...)) {
    return [m](Singleton<T>* self, A... a) -> R {
      if (!self) engine::script_detail::ThrowDestroyed();
      return (Resolve(Get()).*m)(std::forward<A>(a)...);
    };
  }
  template <class R, class C, class... A>
  static auto Call(R (C::*m)(A...) const) {
    return [m](Singleton<T>* self, A... a) -> R {
      if (!self) engine::script_detail::ThrowDestroyed();
      return (Resolve(Get()).*m)(std::forward<A>(a)...);
    };
  }
  // A data member of the instance as a read-write property.
  template <class M>
  static void Field(engine::TypeBuilder<Singleton<T>>& b, const char* name, M T::*member) {
    b.Property(
        name,
        [member](Singleton<T>* self) -> M {
          if (!self) engine::script_detail::ThrowDestroyed();
          return Resolve(Get()).*member;
        },
        [member](Singleton<T>* self, M v) {
          if (!self) engine::script_detail::ThrowDestroyed();
          Resolve(Get()).*member = std::move(v);
        });
  }
};

// A static variable as a read-write static property.
template <class T, class V>
void StaticField(engine::TypeBuilder<T>& b, const char* name, V* field) {
  b.StaticProperty(name, [field] { return *field; }, [field](V v) { *field = std::move(v); });
}

// A string list: a script sequence of strings.
std::vector<std::string> ToStrings(lua_State* L, int index);
void PushStrings(lua_State* L, const std::vector<std::string>& v);

// The script value of an event's payload: texts, numbers, booleans, script values and JSON
// values cross; any other payload reads as nil.
void PushAny(lua_State* L, const std::any& data);
// The payload for a script value: a string, integer, number or boolean becomes the plain C++
// value (std::string, int, double, bool), so that compiled listeners read it as they would from
// compiled code; anything else is kept as a ScriptValue.
std::any ToAny(lua_State* L, int index);

}  // namespace script_bindings

namespace engine {

template <>
struct LuaValue<std::vector<std::string>> {
  static void Push(lua_State* L, const std::vector<std::string>& v) { script_bindings::PushStrings(L, v); }
  static std::vector<std::string> Get(lua_State* L, int i) { return script_bindings::ToStrings(L, i); }
};

// An event reaches the script as a table {Name = ..., Data = ...}.
template <>
struct LuaValue<EventData> {
  static void Push(lua_State* L, const EventData& e);
  static EventData Get(lua_State* L, int i);
};

}  // namespace engine

// The event bus's delegate shape, Action<EventData>, unless the domain has it already (the host
// registers its shapes in a fixed order of its own).
void RegisterFoundationShapes(engine::DelegateShapes& shapes);
// AppConfig, mLogLevel, LogUtils, DataLogManagerForCore (with DATALOG_MSM_FOR_CORE and
// LOG_EVENT_ID_FOR_CORE), TimeManager, DataManager, ProtocolForm, EventRegister (with
// ENUM_EVENT_CORE), StringTools, Tools.FileManager, Tools.FilePathHelper, Md5Utils, and the hook
// components SMono and SMonoForAnimationClip (register the engine's types first: they are
// Components).
void RegisterFoundationTypes(engine::AppDomain& domain);
