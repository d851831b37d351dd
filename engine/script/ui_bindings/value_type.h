// Script types for values that are not scene objects: a tween handle, a shared asset (sprite,
// texture, material, audio clip, bundle), the event of a UI control. The type registry hands scene
// objects to the script as weak handles; these cross as a userdata holding a copy of the value
// (a shared asset stays alive while the script holds it), with methods and properties bound as the
// registry binds them, through LuaValue.
//
//   template <> struct engine::IsScriptValueType<engine::Tween> : std::true_type {};
//   engine::ValueTypeBuilder<engine::Tween>(L, "Tween")
//       .Method("SetDelay", [](engine::Tween t, float s) { return t.SetDelay(s); })
//       .Property("active", [](engine::Tween t) { return t.active(); });
//   -- script: local t = Tweens.Scale(tr, 2, 1):SetDelay(0.5); print(t.active)
//
// A value type must be declared with IsScriptValueType before any binding uses it, and built once
// per script state before a value of it is handed over (an unbuilt type fails with a clear error).
// Two values compare with == when the C++ values compare equal (shared assets: the same asset).
#pragma once

#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/script/lua_call.h"
#include "engine/script/lua_value.h"
#include "engine/script/type_registry.h"

namespace engine {

template <class T>
struct IsScriptValueType : std::false_type {};

namespace value_type_detail {

// The registry key of T's metatable.
template <class T>
inline const char kMetaKey = 0;

// Builds the metatable at the top of the stack into a value type named `name`: __index and
// __newindex dispatch to the member tables, bindings are owned by the state.
void InitMetatable(lua_State* L, const std::string& name, lua_CFunction gc, lua_CFunction eq);
// Adds a callable member (method) or a getter/setter binding to the metatable at the top.
enum class Slot { Method, Getter, Setter };
void Bind(lua_State* L, int meta, Slot slot, const char* name, std::unique_ptr<script_detail::Binding> b);
void BindNative(lua_State* L, int meta, const char* name, lua_CFunction f);
[[noreturn]] void ThrowUnbuilt(const char* type);
// A bad argument naming the value type of the metatable under `metaKey`.
[[noreturn]] void ThrowWrongValue(lua_State* L, int index, const void* metaKey);

template <class T>
inline constexpr bool kIsShared = false;
template <class T>
inline constexpr bool kIsShared<std::shared_ptr<T>> = true;

template <class T>
int Gc(lua_State* L) {
  static_cast<T*>(lua_touserdata(L, 1))->~T();
  return 0;
}

template <class T>
T* ToValue(lua_State* L, int index) {
  void* p = lua_touserdata(L, index);
  if (!p || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kMetaKey<T>);
  bool same = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  return same ? static_cast<T*>(p) : nullptr;
}

template <class T>
int Eq(lua_State* L) {
  T* a = ToValue<T>(L, 1);
  T* b = ToValue<T>(L, 2);
  lua_pushboolean(L, a && b && *a == *b);
  return 1;
}

}  // namespace value_type_detail

template <class T>
  requires IsScriptValueType<T>::value
struct LuaValue<T> {
  static void Push(lua_State* L, const T& v) {
    if constexpr (value_type_detail::kIsShared<T>) {
      if (!v) {  // a null shared asset is nil to the script
        lua_pushnil(L);
        return;
      }
    }
    script_detail::CheckStack(L, 3);
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &value_type_detail::kMetaKey<T>) != LUA_TTABLE) {
      lua_pop(L, 1);
      value_type_detail::ThrowUnbuilt(typeid(T).name());
    }
    void* mem = lua_newuserdatauv(L, sizeof(T), 0);
    new (mem) T(v);
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
  }
  static T Get(lua_State* L, int i) {
    if constexpr (value_type_detail::kIsShared<T>) {
      if (lua_isnoneornil(L, i)) return T();  // nil is a null shared asset
    }
    T* v = value_type_detail::ToValue<T>(L, i);
    if (!v) value_type_detail::ThrowWrongValue(L, i, &value_type_detail::kMetaKey<T>);
    return *v;
  }
};

template <class T>
class ValueTypeBuilder {
 public:
  // Makes (or extends) the script type of T in this state.
  ValueTypeBuilder(lua_State* L, const std::string& name) : L_(L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &value_type_detail::kMetaKey<T>) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_CFunction eq = nullptr;
      if constexpr (requires(const T& a) { a == a; }) eq = value_type_detail::Eq<T>;
      value_type_detail::InitMetatable(L, name, value_type_detail::Gc<T>, eq);
      lua_pushvalue(L, -1);
      lua_rawsetp(L, LUA_REGISTRYINDEX, &value_type_detail::kMetaKey<T>);
    }
    meta_ = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  ~ValueTypeBuilder() { luaL_unref(L_, LUA_REGISTRYINDEX, meta_); }
  ValueTypeBuilder(const ValueTypeBuilder&) = delete;
  ValueTypeBuilder& operator=(const ValueTypeBuilder&) = delete;

  // A callable taking the value first: handle:Name(...).
  template <class F>
  ValueTypeBuilder& Method(const char* name, F f) {
    value_type_detail::Bind(L_, meta_, value_type_detail::Slot::Method, name, script_detail::MakeBinding(std::move(f)));
    return *this;
  }
  // A method written against the stack (the value at index 1); it must run its C++ body through
  // script_detail::Guarded.
  ValueTypeBuilder& Native(const char* name, lua_CFunction f) {
    value_type_detail::BindNative(L_, meta_, name, f);
    return *this;
  }
  template <class G>
  ValueTypeBuilder& Property(const char* name, G get) {
    value_type_detail::Bind(L_, meta_, value_type_detail::Slot::Getter, name, script_detail::MakeBinding(std::move(get)));
    return *this;
  }
  template <class G, class S>
  ValueTypeBuilder& Property(const char* name, G get, S set) {
    Property(name, std::move(get));
    value_type_detail::Bind(L_, meta_, value_type_detail::Slot::Setter, name, script_detail::MakeBinding(std::move(set)));
    return *this;
  }

 private:
  lua_State* L_;
  int meta_;
};

}  // namespace engine
