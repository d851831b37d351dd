#include "boot/script_entry_type.h"

#include <lua.hpp>

#include <string_view>

#include "engine/script/debugger_service.h"
#include "engine/script/lua_call.h"
#include "engine/script/lua_value.h"

const std::string& ToString(EntryMethod m) {
  static const std::array<std::string, static_cast<size_t>(EntryMethod::Count)> names = {
      "Start", "GameStart", "Update", "LateUpdate", "Pause", "Quit", "Msg"};
  return names.at(static_cast<size_t>(m));
}

// Raw reads only, so nothing of the logic (a metamethod) runs outside the protected call.
bool ScriptEntryType::Resolve(lua_State* L) {
  engine::script_detail::CheckStack(L, 3);
  lua_pushglobaltable(L);
  for (std::string_view rest = typeName_; lua_istable(L, -1) && !rest.empty();) {
    size_t dot = rest.find('.');
    std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
  }
  if (lua_istable(L, -1)) table_ = engine::ScriptRef::FromStack(L, -1);
  lua_pop(L, 1);
  return table_.valid();
}

void ScriptEntryType::Call(engine::AppDomain& domain, EntryMethod method, const std::vector<engine::ScriptValue>& args) {
  lua_State* L = domain.state();
  // The stack is balanced between calls, so the interpreter's guaranteed free slots hold the
  // traceback handler, the function and a few arguments.
  if (args.size() + 3 > LUA_MINSTACK) engine::script_detail::CheckStack(L, static_cast<int>(args.size()) + 3);
  if (!PushMethod(domain, method)) return domain.Invoke(typeName_, ToString(method), args);
  engine::script_detail::PushOrReset(L, lua_gettop(L) - 2, [&] {
    for (const auto& a : args) engine::script_detail::PushValue(L, a);
  });
  engine::script_detail::HandledCall(L, static_cast<int>(args.size()));
}

void ScriptEntryType::Call(engine::AppDomain& domain, EntryMethod method) {
  if (!PushMethod(domain, method)) return domain.Invoke(typeName_, ToString(method), {});
  engine::script_detail::HandledCall(domain.state(), 0);
}

// Anything not found plainly (no such table yet, a method behind a metatable, none at all) goes to
// the domain's own lookup by name, which also words the failure; it is not remembered.
bool ScriptEntryType::PushMethod(engine::AppDomain& domain, EntryMethod method) {
  lua_State* L = domain.state();
  const engine::ScriptRef& fn = methods_[static_cast<size_t>(method)];
  if (!fn.valid() && !ResolveMethod(L, method)) return false;
  // Taken before each call, as the domain's own calls do, so an attached client is answered while
  // the game runs.
  if (engine::DebuggerService* debugger = domain.debuggerIfAny()) debugger->ProcessRequests();
  lua_pushcfunction(L, engine::script_detail::TracebackHandler);
  fn.Push(L);
  return true;
}

bool ScriptEntryType::ResolveMethod(lua_State* L, EntryMethod method) {
  if (!table_.valid() && !Resolve(L)) return false;
  engine::script_detail::CheckStack(L, 3);
  table_.Push(L);
  engine::LuaValue<std::string>::Push(L, ToString(method));
  lua_rawget(L, -2);
  if (lua_isfunction(L, -1)) methods_[static_cast<size_t>(method)] = engine::ScriptRef::FromStack(L, -1);
  lua_pop(L, 2);
  return methods_[static_cast<size_t>(method)].valid();
}

// A type only reached through a metatable is not remembered; its calls go to the domain by name.
bool ScriptEntryType::Found(engine::AppDomain& domain) {
  return table_.valid() || Resolve(domain.state()) || domain.HasType(typeName_);
}

void ScriptEntryType::Reset() {
  table_ = {};
  methods_ = {};
}
