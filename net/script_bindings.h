// The network classes as the hot-update logic reaches them by name: the JSON HTTP helpers, the
// signed backend client, the TCP and WebSocket channels with their command handlers, and the
// script JSON value; with the delegate shapes their callbacks cross in.
//
//   RegisterNetShapes(domain.shapes());   // after the engine's and the foundation's shapes
//   RegisterNetTypes(domain);
//   -- script: HttpSenter.Get(url, function(text) ... end, function(code) ... end)
//   -- script: SocketManager.Ins:RegisterHandler(513, function(values) print(values[1]) end)
#pragma once

#include "engine/script/app_domain.h"
#include "engine/script/script_json_mapper.h"
#include "net/script_json.h"
#include "net/socket_value.h"

namespace engine {

// A script JSON value crosses as the plain script value of its JSON text: objects and arrays
// become tables (through the interpreter's JSON mapper), texts, numbers and booleans their kinds.
// Defined here, not in the channel library, so that code using only the codecs has it too.
template <>
struct LuaValue<ScriptJson> {
  static void Push(lua_State* L, const ScriptJson& j) {
    ScriptJsonMapper::Push(L, nlohmann::ordered_json::parse(j.ToJson()));
  }
  static ScriptJson Get(lua_State* L, int i) { return ScriptJson::Parse(ScriptJsonMapper::Read(L, i).dump()); }
};

// A command's decoded values: a script sequence (nested lists as nested sequences; an empty value
// as false). From the script, integers in the 32-bit range become ints, others longs, other
// numbers floats; SendData then fits them to the command's field list (shorts, longs, floats).
template <>
struct LuaValue<SocketValueList> {
  static void Push(lua_State* L, const SocketValueList& v);
  static SocketValueList Get(lua_State* L, int i);
};

}  // namespace engine

// Action<ScriptJson>, Action<int,ScriptJson> and the command handlers' Action<List<object>>, each
// unless the domain has it already.
void RegisterNetShapes(engine::DelegateShapes& shapes);
// ScriptJson, HttpSenter, BackEndManager, SocketManager, WebSocketManager.
void RegisterNetTypes(engine::AppDomain& domain);
