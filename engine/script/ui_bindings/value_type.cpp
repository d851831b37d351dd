/*
 * Serves member access on value userdata from three tables kept in the type's metatable: methods,
 * getters and setters. InitMetatable creates them and closes __index and __newindex over the same
 * tables, so a member that Bind or BindNative adds later is found at once, even through values the
 * script already holds. C++ bindings sit in userdata of their own, which the Lua collector
 * destroys through __gc.
 */
#include "engine/script/ui_bindings/value_type.h"

#include <stdexcept>

namespace engine::value_type_detail {

namespace {

// Only their addresses count: as light userdata keys they cannot collide with string keys such as
// __index.
char kMethods;  // keys of the member tables in a value type's metatable
char kGetters;
char kSetters;
constexpr const char* kBindingMeta = "engine.ValueBinding";

// A binding owned by the script state: it lives as long as the closure or table that holds it.
struct BindingBox {
  std::unique_ptr<script_detail::Binding> binding;
};

int BindingBoxGc(lua_State* L) {
  static_cast<BindingBox*>(lua_touserdata(L, 1))->~BindingBox();
  return 0;
}

void PushBinding(lua_State* L, std::unique_ptr<script_detail::Binding> b) {
  void* mem = lua_newuserdatauv(L, sizeof(BindingBox), 0);
  new (mem) BindingBox{std::move(b)};
  if (luaL_newmetatable(L, kBindingMeta)) {
    lua_pushcfunction(L, BindingBoxGc);
    lua_setfield(L, -2, "__gc");
  }
  // Lua marks a userdata for finalization when its metatable is set, so __gc must already be in
  // the table.
  lua_setmetatable(L, -2);
}

const script_detail::Binding* BindingAt(lua_State* L, int index) {
  return static_cast<BindingBox*>(lua_touserdata(L, index))->binding.get();
}

int CallBindingImpl(lua_State* L, void* b) { return static_cast<const script_detail::Binding*>(b)->Call(L); }

// Every bound method: upvalue 1 is its binding.
int CallMethod(lua_State* L) {
  int n = script_detail::GuardedImpl(L, CallBindingImpl, const_cast<script_detail::Binding*>(BindingAt(L, lua_upvalueindex(1))));
  if (n < 0) return lua_error(L);
  return n;
}

// value.key: upvalue 1 the methods, upvalue 2 the getters.
int IndexImpl(lua_State* L) {
  lua_pushvalue(L, 2);
  // Methods are looked up first, so a method hides a property of the same name.
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TUSERDATA) return 1;  // nil: no such member
  const script_detail::Binding* getter = BindingAt(L, -1);
  lua_settop(L, 1);
  return getter->Call(L);
}

std::string KeyText(lua_State* L, int index) {
  // lua_tostring would turn a number key into a string in place, so other keys are shown by type
  // name: t[1] = 2 reports 'number'.
  return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : luaL_typename(L, index);
}

// value.key = v: upvalue 1 the setters, upvalue 2 the type's name.
int NewIndexImpl(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TUSERDATA)
    throw std::invalid_argument(std::string(lua_tostring(L, lua_upvalueindex(2))) + " has no settable member '" +
                                KeyText(L, 2) + "'");
  const script_detail::Binding* setter = BindingAt(L, -1);
  // From value, key, v, setter to value, v: the setter finds the value at 1 and v at 2.
  lua_pop(L, 1);
  lua_remove(L, 2);
  lua_settop(L, 2);
  setter->Call(L);
  return 0;
}

int ToString(lua_State* L) {
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "__name");
  lua_pushfstring(L, "%s: %p", lua_tostring(L, -1), lua_touserdata(L, 1));
  return 1;
}

// Here meta is a registry reference, not a stack index. Leaves just the member table on the stack.
void PushMemberTable(lua_State* L, int meta, const char* key) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
  lua_rawgetp(L, -1, key);
  lua_remove(L, -2);
}

}  // namespace

void InitMetatable(lua_State* L, const std::string& name, lua_CFunction gc, lua_CFunction eq) {
  int meta = lua_gettop(L);
  lua_pushstring(L, name.c_str());
  lua_setfield(L, meta, "__name");
  lua_pushcfunction(L, gc);
  lua_setfield(L, meta, "__gc");
  // Without __eq, Lua compares two userdata by identity.
  if (eq) {
    lua_pushcfunction(L, eq);
    lua_setfield(L, meta, "__eq");
  }
  lua_pushcfunction(L, ToString);
  lua_setfield(L, meta, "__tostring");
  for (char* key : {&kMethods, &kGetters, &kSetters}) {
    lua_newtable(L);
    lua_rawsetp(L, meta, key);
  }
  lua_rawgetp(L, meta, &kMethods);
  lua_rawgetp(L, meta, &kGetters);
  lua_pushcclosure(L, script_detail::Guarded<IndexImpl>, 2);
  lua_setfield(L, meta, "__index");
  lua_rawgetp(L, meta, &kSetters);
  lua_pushstring(L, name.c_str());
  lua_pushcclosure(L, script_detail::Guarded<NewIndexImpl>, 2);
  lua_setfield(L, meta, "__newindex");
}

void Bind(lua_State* L, int meta, Slot slot, const char* name, std::unique_ptr<script_detail::Binding> b) {
  // The peak comes in PushBinding when it first runs: member table, box, metatable and __gc
  // function make 4.
  script_detail::CheckStack(L, 4);
  const char* key = slot == Slot::Method ? &kMethods : slot == Slot::Getter ? &kGetters : &kSetters;
  PushMemberTable(L, meta, key);
  PushBinding(L, std::move(b));
  // The script calls a method itself, so it needs a function; getters and setters stay bare boxes,
  // which IndexImpl and NewIndexImpl recognise as userdata and call.
  if (slot == Slot::Method) lua_pushcclosure(L, CallMethod, 1);
  lua_setfield(L, -2, name);  // a member table has no metatable: a raw store
  lua_pop(L, 1);
}

void BindNative(lua_State* L, int meta, const char* name, lua_CFunction f) {
  script_detail::CheckStack(L, 3);
  PushMemberTable(L, meta, &kMethods);
  lua_pushcfunction(L, f);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

void ThrowUnbuilt(const char* type) {
  throw std::invalid_argument(std::string("no script type is registered for ") + type);
}

void ThrowWrongValue(lua_State* L, int index, const void* metaKey) {
  // Stands in when the type has no metatable in this state.
  std::string name = "value";
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, metaKey) == LUA_TTABLE && lua_getfield(L, -1, "__name") == LUA_TSTRING)
    name = lua_tostring(L, -1);
  script_detail::BadArgument(L, index, name.c_str());
}

}  // namespace engine::value_type_detail
