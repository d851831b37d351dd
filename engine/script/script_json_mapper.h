// The interpreter's JSON flavour: JSON text to and from script values. Objects become tables that
// remember their key order (written back in that order), arrays become sequences, JSON null inside
// a table is the sentinel JsonMapper.null, integers stay integers. The shell's own JSON flavour
// (nlohmann::ordered_json) crosses to the script the same way.
//
//   -- script: local t = JsonMapper.ToObject('{"a":1}'); print(JsonMapper.ToJson(t))
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/script/lua_value.h"

namespace engine {

class AppDomain;

class ScriptJsonMapper {
 public:
  // Pushes `j` as a script value.
  static void Push(lua_State* L, const nlohmann::ordered_json& j);
  // The script value at `index` as JSON; throws std::invalid_argument for values JSON cannot hold
  // (functions, handles, cycles, keys that are not texts or whole numbers).
  static nlohmann::ordered_json Read(lua_State* L, int index);
  // Installs the script type "JsonMapper" with ToJson(value) and ToObject(text).
  static void Register(AppDomain& domain);
};

template <>
struct LuaValue<nlohmann::ordered_json> {
  static void Push(lua_State* L, const nlohmann::ordered_json& j) { ScriptJsonMapper::Push(L, j); }
  static nlohmann::ordered_json Get(lua_State* L, int i) { return ScriptJsonMapper::Read(L, i); }
};

}  // namespace engine
