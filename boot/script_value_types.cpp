#include "boot/script_value_types.h"

#include <cstdint>
#include <string>

#include "engine/script/lua_call.h"
#include "engine/script/script_json_mapper.h"

namespace engine {

namespace {

ScriptValue PayloadOf(const std::any& data) {
  if (const auto* s = std::any_cast<std::string>(&data)) return *s;
  if (const auto* b = std::any_cast<bool>(&data)) return *b;
  if (const auto* i = std::any_cast<int32_t>(&data)) return int64_t{*i};
  if (const auto* l = std::any_cast<int64_t>(&data)) return *l;
  if (const auto* f = std::any_cast<float>(&data)) return double{*f};
  if (const auto* d = std::any_cast<double>(&data)) return *d;
  if (const auto* v = std::any_cast<ScriptValue>(&data)) return *v;
  return std::monostate{};
}

std::any AnyOf(ScriptValue v) {
  if (std::holds_alternative<std::monostate>(v)) return {};
  if (auto* s = std::get_if<std::string>(&v)) return std::move(*s);
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return *d;
  return v;
}

}  // namespace

void LuaValue<EventData>::Push(lua_State* L, const EventData& e) {
  script_detail::CheckStack(L, 3);
  lua_createtable(L, 0, 2);
  LuaValue<std::string>::Push(L, e.Name);
  lua_setfield(L, -2, "Name");
  script_detail::PushValue(L, PayloadOf(e.Data));
  lua_setfield(L, -2, "Data");
}

EventData LuaValue<EventData>::Get(lua_State* L, int index) {
  if (!lua_istable(L, index)) script_detail::BadArgument(L, index, "EventData table");
  index = lua_absindex(L, index);
  script_detail::CheckStack(L, 2);
  lua_getfield(L, index, "Name");
  if (lua_type(L, -1) != LUA_TSTRING) {
    lua_pop(L, 1);
    script_detail::BadArgument(L, index, "EventData table with a Name");
  }
  EventData e(LuaValue<std::string>::Get(L, -1));
  lua_pop(L, 1);
  lua_getfield(L, index, "Data");
  ScriptValue data = script_detail::ToValue(L, -1);
  lua_pop(L, 1);
  e.Data = AnyOf(std::move(data));
  return e;
}

void LuaValue<ScriptJson>::Push(lua_State* L, const ScriptJson& j) {
  ScriptJsonMapper::Push(L, nlohmann::ordered_json::parse(j.ToJson()));
}

ScriptJson LuaValue<ScriptJson>::Get(lua_State* L, int index) {
  return ScriptJson::Parse(ScriptJsonMapper::Read(L, index).dump());
}

}  // namespace engine
