// The hot-update logic's entry type inside the interpreter, called by method name without an
// instance. Each method is resolved once per domain, on its first call, the way a loaded type's
// methods are fixed: the frame calls then cost little more than a bare protected call. (A logic
// that assigns a new function to an entry method after its first call keeps the first one.)
//
//   ScriptEntryType entry("HotFix_Project.Main");
//   entry.Call(domain, EntryMethod::Msg, {std::string("pay"), text});
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/script/app_domain.h"

// The entry methods the shell calls.
enum class EntryMethod { Start, GameStart, Update, LateUpdate, Pause, Quit, Msg, Count };

const std::string& ToString(EntryMethod m);

class ScriptEntryType {
 public:
  explicit ScriptEntryType(std::string typeName) : typeName_(std::move(typeName)) {}

  // Calls the method with `args`; a script failure comes back as engine::ScriptException, and a
  // missing type or method fails the way the domain words it.
  void Call(engine::AppDomain& domain, EntryMethod method, const std::vector<engine::ScriptValue>& args);
  // The same without arguments (the frame calls).
  void Call(engine::AppDomain& domain, EntryMethod method);
  // Forgets what was resolved (the domain it came from is gone).
  void Reset();
  // Whether the domain holds the entry type as a table, looked up as the calls look it up: a
  // failure of the logic during the lookup (a metamethod) throws engine::ScriptException.
  bool Found(engine::AppDomain& domain);
  const std::string& typeName() const { return typeName_; }

 private:
  bool Resolve(lua_State* L);
  bool ResolveMethod(lua_State* L, EntryMethod method);
  // Pushes the traceback handler and the resolved method; false, with nothing pushed, when the
  // method is not plainly there.
  bool PushMethod(engine::AppDomain& domain, EntryMethod method);

  std::string typeName_;
  engine::ScriptRef table_;
  std::array<engine::ScriptRef, static_cast<size_t>(EntryMethod::Count)> methods_;
};
