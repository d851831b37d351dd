// How C++ values cross to the script and back: LuaValue<T>::Push puts a T on the script's stack,
// LuaValue<T>::Get reads one (throwing std::invalid_argument for a value of another kind). Numbers,
// booleans and texts map to their script kinds; vectors and colours to tables {x=, y=, ...}; scene
// objects and components to weak handles; callbacks to delegates of a registered shape.
// A folder that hands its own value type to the script specializes LuaValue beside that type.
#pragma once

#include <lua.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/script/lua_call.h"
#include "engine/script/script_value.h"

namespace engine {

template <class T, class = void>
struct LuaValue;  // a type without a specialization does not cross to the script

namespace script_detail {
[[noreturn]] void BadArgument(lua_State* L, int index, const char* expected);
// Weak handles (type_registry.cpp).
void PushObject(lua_State* L, Object* obj, const std::type_info& staticType);
Object* ToObject(lua_State* L, int index);
// Delegates (delegate_shapes.h).
template <class Sig>
std::function<Sig> ToFunction(lua_State* L, int index);
template <class Sig>
void PushFunction(lua_State* L, const std::function<Sig>& fn);
template <class Target>
Target ToCallback(lua_State* L, int index);
// Asynchronous operations and routines (script_routine.cpp).
void PushOperation(lua_State* L, std::shared_ptr<AsyncOperation> op);
std::shared_ptr<AsyncOperation> ToOperation(lua_State* L, int index);
Routine ToRoutine(lua_State* L, int index);
// Any value (script_value.cpp).
void PushValue(lua_State* L, const ScriptValue& v);
ScriptValue ToValue(lua_State* L, int index);
}  // namespace script_detail

template <>
struct LuaValue<bool> {
  static void Push(lua_State* L, bool b) { lua_pushboolean(L, b); }
  static bool Get(lua_State* L, int i) {
    if (!lua_isboolean(L, i)) script_detail::BadArgument(L, i, "boolean");
    return lua_toboolean(L, i);
  }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct LuaValue<T> {
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static T Get(lua_State* L, int i) {
    int isnum = 0;
    lua_Integer v = lua_tointegerx(L, i, &isnum);
    if (!isnum || lua_type(L, i) != LUA_TNUMBER) script_detail::BadArgument(L, i, "integer");
    if (v < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
        (std::is_unsigned_v<T> ? static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())
                               : v > static_cast<lua_Integer>(std::numeric_limits<T>::max())))
      script_detail::BadArgument(L, i, "integer in range");
    return static_cast<T>(v);
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct LuaValue<T> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) script_detail::BadArgument(L, i, "number");
    return static_cast<T>(lua_tonumber(L, i));
  }
};

template <>
struct LuaValue<std::string> {
  static void Push(lua_State* L, const std::string& s) { script_detail::PushString(L, s.data(), s.size()); }
  static std::string Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) script_detail::BadArgument(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string(s, n);
  }
};

// A byte array is a script string.
template <>
struct LuaValue<std::vector<uint8_t>> {
  static void Push(lua_State* L, const std::vector<uint8_t>& b) {
    script_detail::PushString(L, reinterpret_cast<const char*>(b.data()), b.size());
  }
  static std::vector<uint8_t> Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) script_detail::BadArgument(L, i, "string of bytes");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::vector<uint8_t>(s, s + n);
  }
};

namespace script_detail {
// Reads number fields of a plain table without running metamethods.
float TableNumber(lua_State* L, int table, const char* key, int argIndex, const char* expected);
void PushFloatTable(lua_State* L, std::initializer_list<std::pair<const char*, float>> fields);
}  // namespace script_detail

template <>
struct LuaValue<Vector2> {
  static void Push(lua_State* L, Vector2 v) { script_detail::PushFloatTable(L, {{"x", v.x}, {"y", v.y}}); }
  static Vector2 Get(lua_State* L, int i) {
    return {script_detail::TableNumber(L, i, "x", i, "Vector2"), script_detail::TableNumber(L, i, "y", i, "Vector2")};
  }
};

template <>
struct LuaValue<Vector3> {
  static void Push(lua_State* L, Vector3 v) { script_detail::PushFloatTable(L, {{"x", v.x}, {"y", v.y}, {"z", v.z}}); }
  static Vector3 Get(lua_State* L, int i) {
    return {script_detail::TableNumber(L, i, "x", i, "Vector3"), script_detail::TableNumber(L, i, "y", i, "Vector3"),
            script_detail::TableNumber(L, i, "z", i, "Vector3")};
  }
};

template <>
struct LuaValue<Quaternion> {
  static void Push(lua_State* L, Quaternion q) {
    script_detail::PushFloatTable(L, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
  }
  static Quaternion Get(lua_State* L, int i) {
    using script_detail::TableNumber;
    return {TableNumber(L, i, "x", i, "Quaternion"), TableNumber(L, i, "y", i, "Quaternion"),
            TableNumber(L, i, "z", i, "Quaternion"), TableNumber(L, i, "w", i, "Quaternion")};
  }
};

template <>
struct LuaValue<Color> {
  static void Push(lua_State* L, Color c) {
    script_detail::PushFloatTable(L, {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
  }
  static Color Get(lua_State* L, int i) {
    using script_detail::TableNumber;
    return {TableNumber(L, i, "r", i, "Color"), TableNumber(L, i, "g", i, "Color"), TableNumber(L, i, "b", i, "Color"),
            TableNumber(L, i, "a", i, "Color")};
  }
};

// Scene objects and components: weak handles. nil and a destroyed object read as null.
template <class T>
  requires std::derived_from<T, Object>
struct LuaValue<T*> {
  static void Push(lua_State* L, T* p) { script_detail::PushObject(L, p, typeid(T)); }
  static T* Get(lua_State* L, int i) {
    Object* o = script_detail::ToObject(L, i);
    if (!o) return nullptr;
    T* t = dynamic_cast<T*>(o);
    if (!t) script_detail::BadArgument(L, i, typeid(T).name());
    return t;
  }
};

template <class T>
  requires std::derived_from<T, Object>
struct LuaValue<Ref<T>> {
  static void Push(lua_State* L, const Ref<T>& r) { LuaValue<T*>::Push(L, r.get()); }
  static Ref<T> Get(lua_State* L, int i) { return Ref<T>(LuaValue<T*>::Get(L, i)); }
};

template <>
struct LuaValue<ScriptValue> {
  static void Push(lua_State* L, const ScriptValue& v) { script_detail::PushValue(L, v); }
  static ScriptValue Get(lua_State* L, int i) { return script_detail::ToValue(L, i); }
};

// An object array: a script sequence.
template <>
struct LuaValue<std::vector<ScriptValue>> {
  static void Push(lua_State* L, const std::vector<ScriptValue>& v);
  static std::vector<ScriptValue> Get(lua_State* L, int i);
};

// An interpreted object (a script table), kept alive while C++ holds it.
template <>
struct LuaValue<ScriptRef> {
  static void Push(lua_State* L, const ScriptRef& r) { r.Push(L); }
  static ScriptRef Get(lua_State* L, int i) {
    if (!lua_istable(L, i) && !lua_isnil(L, i)) script_detail::BadArgument(L, i, "table");
    return ScriptRef::FromStack(L, i);
  }
};

template <>
struct LuaValue<std::shared_ptr<AsyncOperation>> {
  static void Push(lua_State* L, std::shared_ptr<AsyncOperation> op) { script_detail::PushOperation(L, std::move(op)); }
  static std::shared_ptr<AsyncOperation> Get(lua_State* L, int i) { return script_detail::ToOperation(L, i); }
};

// A script coroutine or function runs as an engine routine.
template <>
struct LuaValue<Routine> {
  static Routine Get(lua_State* L, int i) { return script_detail::ToRoutine(L, i); }
};

template <class Sig>
struct LuaValue<std::function<Sig>> {
  static void Push(lua_State* L, const std::function<Sig>& fn) { script_detail::PushFunction<Sig>(L, fn); }
  static std::function<Sig> Get(lua_State* L, int i) { return script_detail::ToFunction<Sig>(L, i); }
};

// The engine's own callback types (engine_callbacks.h) go through the delegate convertors.
template <class T>
  requires requires { typename T::IsEngineCallback; }
struct LuaValue<T> {
  static void Push(lua_State* L, const T& fn) { script_detail::PushFunction<typename T::Signature>(L, fn); }
  static T Get(lua_State* L, int i) { return script_detail::ToCallback<T>(L, i); }
};

// An optional argument: nil (or none) reads as empty.
template <class T>
struct LuaValue<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) LuaValue<T>::Push(L, *v);
    else lua_pushnil(L);
  }
  static std::optional<T> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return LuaValue<T>::Get(L, i);
  }
};

template <class T>
using LuaValueOf = LuaValue<std::remove_cvref_t<T>>;

namespace script_detail {
// Calls f with arguments read from the stack from index `first` on, and pushes its result; returns
// the number of results. Arguments are read into a tuple first, so that a bad one fails before the
// call.
template <class R, class... A, class F, size_t... I>
int CallFromStack(lua_State* L, int first, const F& f, std::index_sequence<I...>) {
  std::tuple<std::remove_cvref_t<A>...> args{LuaValueOf<A>::Get(L, static_cast<int>(I) + first)...};
  if constexpr (std::is_void_v<R>) {
    f(std::move(std::get<I>(args))...);
    return 0;
  } else {
    LuaValueOf<R>::Push(L, f(std::move(std::get<I>(args))...));
    return 1;
  }
}
template <class R, class... A, class F>
int CallFromStack(lua_State* L, int first, const F& f) {
  return CallFromStack<R, A...>(L, first, f, std::index_sequence_for<A...>{});
}
}  // namespace script_detail

}  // namespace engine
