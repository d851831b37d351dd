#include <lua.hpp>

#include "engine/script/app_domain.h"
#include "engine/script/lua_value.h"

namespace engine {

namespace script_detail {
struct RefHolder {
  std::shared_ptr<StateBox> box;
  int ref = LUA_NOREF;
  ~RefHolder() {
    if (box && box->L) luaL_unref(box->L, LUA_REGISTRYINDEX, ref);
  }
};
}  // namespace script_detail

ScriptRef ScriptRef::FromStack(lua_State* L, int index) {
  ScriptRef r;
  if (lua_isnoneornil(L, index)) return r;
  lua_pushvalue(L, index);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  // Built in place: a temporary holder would let go of the reference when it ends.
  r.h_ = std::make_shared<script_detail::RefHolder>();
  r.h_->box = script_detail::BoxOf(L);
  r.h_->ref = ref;
  return r;
}

void ScriptRef::Push(lua_State* L) const {
  if (h_ && h_->box->L) lua_rawgeti(L, LUA_REGISTRYINDEX, h_->ref);
  else lua_pushnil(L);
}

bool ScriptRef::valid() const { return h_ && h_->box->L; }
lua_State* ScriptRef::state() const { return h_ ? h_->box->L : nullptr; }

namespace script_detail {

void PushValue(lua_State* L, const ScriptValue& v) {
  struct Visit {
    lua_State* L;
    void operator()(std::monostate) const { lua_pushnil(L); }
    void operator()(bool b) const { lua_pushboolean(L, b); }
    void operator()(int64_t i) const { lua_pushinteger(L, i); }
    void operator()(double d) const { lua_pushnumber(L, d); }
    void operator()(const std::string& s) const { PushString(L, s.data(), s.size()); }
    void operator()(const Ref<Object>& o) const { PushObject(L, o.get(), typeid(Object)); }
    void operator()(const ScriptRef& r) const { r.Push(L); }
  };
  std::visit(Visit{L}, v);
}

ScriptValue ToValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return static_cast<bool>(lua_toboolean(L, index));
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return static_cast<int64_t>(lua_tointeger(L, index));
      return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING: return LuaValue<std::string>::Get(L, index);
    case LUA_TUSERDATA:
      if (lua_getmetatable(L, index)) {
        lua_pop(L, 1);
        // A scene object handle passes as the object; a destroyed one as nil.
        if (lua_touserdata(L, index) && luaL_testudata(L, index, kDelegateMeta) == nullptr) {
          try {
            Object* o = ToObject(L, index);
            if (!o) return {};
            return Ref<Object>(o);
          } catch (const std::invalid_argument&) {
          }
        }
      }
      return ScriptRef::FromStack(L, index);
    default: return ScriptRef::FromStack(L, index);
  }
}

}  // namespace script_detail

void LuaValue<std::vector<ScriptValue>>::Push(lua_State* L, const std::vector<ScriptValue>& v) {
  lua_createtable(L, static_cast<int>(v.size()), 0);
  for (size_t i = 0; i < v.size(); ++i) {
    script_detail::CheckStack(L, 2);
    script_detail::PushValue(L, v[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

std::vector<ScriptValue> LuaValue<std::vector<ScriptValue>>::Get(lua_State* L, int i) {
  if (!lua_istable(L, i)) script_detail::BadArgument(L, i, "table");
  int abs = lua_absindex(L, i);
  std::vector<ScriptValue> out;
  lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, abs));
  out.reserve(static_cast<size_t>(n));
  for (lua_Integer k = 1; k <= n; ++k) {
    lua_rawgeti(L, abs, k);
    out.push_back(script_detail::ToValue(L, -1));
    lua_pop(L, 1);
  }
  return out;
}

}  // namespace engine
