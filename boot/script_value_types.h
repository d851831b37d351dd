// How two of the shell's value types cross to the hot-update logic, for the delegate shapes that
// carry them: an event of the bus (EventData) is a table {Name = "...", Data = payload}, and the
// logic's JSON flavour (ScriptJson) is the table JsonMapper makes of the same JSON text.
// A payload of a kind the script has no value for (any other std::any content) reads as nil.
#pragma once

#include "engine/script/lua_value.h"
#include "foundation/event_register.h"
#include "net/script_json.h"

namespace engine {

template <>
struct LuaValue<EventData> {
  static void Push(lua_State* L, const EventData& e);
  static EventData Get(lua_State* L, int index);
};

template <>
struct LuaValue<ScriptJson> {
  static void Push(lua_State* L, const ScriptJson& j);
  static ScriptJson Get(lua_State* L, int index);
};

}  // namespace engine
