#include "engine/script/script_json_mapper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/script/app_domain.h"

namespace engine {

using nlohmann::ordered_json;

namespace {

char kJsonOrder;  // registry key: table -> its key list (objects) or true (arrays), weak keys
constexpr int kMaxDepth = 200;

void PushOrderTable(lua_State* L) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kJsonOrder) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kJsonOrder);
}

void PushJson(lua_State* L, const ordered_json& j, int depth) {
  if (depth > kMaxDepth) throw std::invalid_argument("the JSON value is nested too deeply");
  script_detail::CheckStack(L, 6);
  switch (j.type()) {
    case ordered_json::value_t::null: lua_pushlightuserdata(L, nullptr); return;
    case ordered_json::value_t::boolean: lua_pushboolean(L, j.get<bool>()); return;
    case ordered_json::value_t::number_integer: lua_pushinteger(L, j.get<int64_t>()); return;
    case ordered_json::value_t::number_unsigned: {
      uint64_t u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(INT64_MAX)) lua_pushinteger(L, static_cast<lua_Integer>(u));
      else lua_pushnumber(L, static_cast<lua_Number>(u));
      return;
    }
    case ordered_json::value_t::number_float: lua_pushnumber(L, j.get<double>()); return;
    case ordered_json::value_t::string: {
      const auto& s = j.get_ref<const std::string&>();
      script_detail::PushString(L, s.data(), s.size());
      return;
    }
    case ordered_json::value_t::array: {
      lua_createtable(L, static_cast<int>(j.size()), 0);
      lua_Integer i = 1;
      for (auto& item : j) {
        PushJson(L, item, depth + 1);
        lua_rawseti(L, -2, i++);
      }
      PushOrderTable(L);
      lua_pushvalue(L, -2);
      lua_pushboolean(L, 1);
      lua_rawset(L, -3);
      lua_pop(L, 1);
      return;
    }
    case ordered_json::value_t::object: {
      lua_createtable(L, 0, static_cast<int>(j.size()));
      lua_createtable(L, static_cast<int>(j.size()), 0);  // key order
      lua_Integer i = 1;
      for (auto& [k, item] : j.items()) {
        script_detail::PushString(L, k.data(), k.size());
        lua_rawseti(L, -2, i++);
        script_detail::PushString(L, k.data(), k.size());
        PushJson(L, item, depth + 1);
        lua_rawset(L, -4);
      }
      PushOrderTable(L);
      lua_pushvalue(L, -3);
      lua_pushvalue(L, -3);
      lua_rawset(L, -3);
      lua_pop(L, 2);
      return;
    }
    default: lua_pushlightuserdata(L, nullptr); return;
  }
}

std::string KeyOf(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return std::string(s, n);
  }
  if (lua_isinteger(L, index)) return std::to_string(lua_tointeger(L, index));
  throw std::invalid_argument(std::string("a JSON object key must be a text, not a ") + luaL_typename(L, index));
}

ordered_json ReadJson(lua_State* L, int index, int depth);

ordered_json ReadTable(lua_State* L, int t, int depth) {
  size_t len = lua_rawlen(L, t);
  size_t count = 0;
  bool sequence = true;
  lua_pushnil(L);
  while (lua_next(L, t)) {
    ++count;
    if (!lua_isinteger(L, -2) || lua_tointeger(L, -2) < 1 || static_cast<size_t>(lua_tointeger(L, -2)) > len)
      sequence = false;
    lua_pop(L, 1);
  }
  PushOrderTable(L);
  lua_pushvalue(L, t);
  lua_rawget(L, -2);
  lua_remove(L, -2);
  int order = lua_gettop(L);
  bool markedArray = lua_isboolean(L, order);
  if (sequence && (count > 0 || markedArray)) {
    lua_pop(L, 1);
    ordered_json a = ordered_json::array();
    for (size_t i = 1; i <= len; ++i) {
      lua_rawgeti(L, t, static_cast<lua_Integer>(i));
      a.push_back(ReadJson(L, lua_gettop(L), depth + 1));
      lua_pop(L, 1);
    }
    return a;
  }
  ordered_json o = ordered_json::object();
  if (lua_istable(L, order)) {  // keys in the order the object was read, where still present
    size_t n = lua_rawlen(L, order);
    for (size_t i = 1; i <= n; ++i) {
      lua_rawgeti(L, order, static_cast<lua_Integer>(i));
      lua_pushvalue(L, -1);
      if (lua_rawget(L, t) != LUA_TNIL) o[KeyOf(L, -2)] = ReadJson(L, lua_gettop(L), depth + 1);
      lua_pop(L, 2);
    }
  }
  // Keys added later (or of a table the script built) follow, sorted, so the text is stable.
  std::vector<std::string> rest;
  lua_pushnil(L);
  while (lua_next(L, t)) {
    std::string k = KeyOf(L, -2);
    if (!o.contains(k)) rest.push_back(k);
    lua_pop(L, 1);
  }
  std::sort(rest.begin(), rest.end());
  for (auto& k : rest) {
    lua_pushlstring(L, k.data(), k.size());
    if (lua_rawget(L, t) == LUA_TNIL) {  // an integer key written as text
      lua_pop(L, 1);
      lua_pushinteger(L, std::stoll(k));
      lua_rawget(L, t);
    }
    o[k] = ReadJson(L, lua_gettop(L), depth + 1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return o;
}

ordered_json ReadJson(lua_State* L, int index, int depth) {
  if (depth > kMaxDepth) throw std::invalid_argument("the value is nested too deeply for JSON (or holds itself)");
  script_detail::CheckStack(L, 8);
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return nullptr;
    case LUA_TLIGHTUSERDATA:
      if (lua_touserdata(L, index) == nullptr) return nullptr;
      break;
    case LUA_TBOOLEAN: return static_cast<bool>(lua_toboolean(L, index));
    case LUA_TNUMBER: {
      if (lua_isinteger(L, index)) return static_cast<int64_t>(lua_tointeger(L, index));
      double d = lua_tonumber(L, index);
      if (!std::isfinite(d)) throw std::invalid_argument("JSON cannot hold a number that is not finite");
      return d;
    }
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      return std::string(s, n);
    }
    case LUA_TTABLE: return ReadTable(L, lua_absindex(L, index), depth);
    default: break;
  }
  throw std::invalid_argument(std::string("JSON cannot hold a ") + luaL_typename(L, index));
}

int ToJson(lua_State* L) {
  std::string text = ReadJson(L, 1, 0).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  script_detail::PushString(L, text.data(), text.size());
  return 1;
}

int ToObject(lua_State* L) {
  std::string text = LuaValue<std::string>::Get(L, 1);
  ordered_json j = ordered_json::parse(text, nullptr, false);
  if (j.is_discarded()) throw std::invalid_argument("the text is not JSON");
  PushJson(L, j, 0);
  return 1;
}

}  // namespace

void ScriptJsonMapper::Push(lua_State* L, const ordered_json& j) { PushJson(L, j, 0); }
ordered_json ScriptJsonMapper::Read(lua_State* L, int index) { return ReadJson(L, lua_absindex(L, index), 0); }

void ScriptJsonMapper::Register(AppDomain& domain) {
  // Both methods read and write script values directly, not through one C++ value type.
  domain.types()
      .Add<ScriptJsonMapper>("JsonMapper")
      .Native("ToJson", script_detail::Guarded<ToJson>)
      .Native("ToObject", script_detail::Guarded<ToObject>);
  lua_State* L = domain.state();
  lua_getglobal(L, "JsonMapper");
  lua_pushliteral(L, "null");
  lua_pushlightuserdata(L, nullptr);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace engine
