// Internal: what the registrations of this folder share: the object behind a handle, enumerations
// from their numbers, and the plain records that cross as tables.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/script/lua_value.h"
#include "engine/script/type_registry.h"

namespace engine::ui_script {

// The object of a method's handle; a destroyed one fails as the registry's members do.
template <class T>
T& Self(T* self) {
  if (!self) script_detail::ThrowDestroyed();
  return *self;
}

// The enumerator numbered `v` of an enumeration numbered 0..last.
template <class E>
E EnumOf(int v, E last, const char* what) {
  if (v < 0 || v > static_cast<int>(last))
    throw std::invalid_argument(std::string(what) + " has no value " + std::to_string(v));
  return static_cast<E>(v);
}
template <class E>
int NumberOf(E e) {
  return static_cast<int>(e);
}

// The numbered enumerators of a type's nested enumeration (Image.Type.Filled), stored raw in the
// type's global table: a registered type takes no stores of new members.
inline void NestedConstants(lua_State* L, const char* type, const char* name,
                            std::initializer_list<std::pair<const char*, int>> values) {
  script_detail::CheckStack(L, 4);
  if (lua_getglobal(L, type) != LUA_TTABLE) {
    lua_pop(L, 1);
    throw std::invalid_argument(std::string("no script type ") + type + " for the constants " + name);
  }
  lua_pushstring(L, name);
  lua_createtable(L, 0, static_cast<int>(values.size()));
  for (auto [k, v] : values) {
    lua_pushinteger(L, v);
    lua_setfield(L, -2, k);
  }
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace engine::ui_script

namespace engine {

// A rectangle: {x =, y =, width =, height =}.
template <>
struct LuaValue<Rect> {
  static void Push(lua_State* L, Rect r) {
    script_detail::PushFloatTable(L, {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
  }
  static Rect Get(lua_State* L, int i) {
    using script_detail::TableNumber;
    return {TableNumber(L, i, "x", i, "Rect"), TableNumber(L, i, "y", i, "Rect"), TableNumber(L, i, "width", i, "Rect"),
            TableNumber(L, i, "height", i, "Rect")};
  }
};

}  // namespace engine
