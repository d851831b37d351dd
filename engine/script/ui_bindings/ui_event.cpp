#include "engine/script/ui_bindings/ui_event.h"

namespace engine::ui_event_detail {

namespace {

char kListeners;  // registry key: event address -> {owner = instance id, fns = {[fn] = {ids}}}

// Pushes the listener table of `event`'s functions; with `make`, made (or made afresh when the
// entry belongs to an earlier owner); else nil when there is none for this owner.
void PushFunctions(lua_State* L, const void* event, int owner, bool make) {
  script_detail::CheckStack(L, 5);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kListeners) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kListeners);
  }
  if (lua_rawgetp(L, -1, event) == LUA_TTABLE) {
    lua_getfield(L, -1, "owner");
    bool same = lua_tointeger(L, -1) == owner;
    lua_pop(L, 1);
    if (same) {
      lua_getfield(L, -1, "fns");
      lua_replace(L, -3);
      lua_pop(L, 1);
      return;
    }
  }
  lua_pop(L, 1);
  if (!make) {
    lua_pop(L, 1);
    lua_pushnil(L);
    return;
  }
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, owner);
  lua_setfield(L, -2, "owner");
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, "fns");
  lua_insert(L, -2);              // listeners fns entry
  lua_rawsetp(L, -3, event);      // listeners fns
  lua_remove(L, -2);
}

}  // namespace

void Remember(lua_State* L, const void* event, int owner, int fnIndex, uint64_t id) {
  fnIndex = lua_absindex(L, fnIndex);
  PushFunctions(L, event, owner, true);
  lua_pushvalue(L, fnIndex);
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, fnIndex);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
  }
  lua_pushinteger(L, static_cast<lua_Integer>(id));
  lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
  lua_pop(L, 2);
}

void Forget(lua_State* L, const void* event, int owner, int fnIndex) {
  fnIndex = lua_absindex(L, fnIndex);
  PushFunctions(L, event, owner, false);
  if (lua_isnil(L, -1) || lua_isnoneornil(L, fnIndex)) {
    lua_pop(L, 1);
    lua_newtable(L);
    return;
  }
  lua_pushvalue(L, fnIndex);
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
  } else {
    lua_pushvalue(L, fnIndex);
    lua_pushnil(L);
    lua_rawset(L, -4);
  }
  lua_remove(L, -2);
}

void ForgetAll(lua_State* L, const void* event) {
  script_detail::CheckStack(L, 2);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kListeners) == LUA_TTABLE) {
    lua_pushnil(L);
    lua_rawsetp(L, -2, event);
  }
  lua_pop(L, 1);
}

}  // namespace engine::ui_event_detail
