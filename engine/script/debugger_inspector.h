// What the script debugger shows of a stopped script: its stack frames, the scopes of a frame
// (locals, upvalues, globals), the fields of tables inside them, and the value of a name. Runs on the
// main thread while the script is stopped inside the debug hook. It reads with raw access only and
// calls no metamethod, so looking never runs script code and never raises a script error.
//
// Frame ids are stack levels + 1; variable references count from 1 and hold only until Clear.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct lua_State;

namespace engine {

struct SymbolImage;

// A request the debugger cannot answer; its text goes back to the client.
class DebuggerRequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DebuggerInspector {
 public:
  explicit DebuggerInspector(const SymbolImage& symbols) : symbols_(symbols) {}
  ~DebuggerInspector() { Clear(); }

  // Starts looking at `L`: a script stopped in the debug hook, or the domain's state between script
  // calls (then only globals are seen).
  void Begin(lua_State* L, bool stopped);
  // Forgets every variable reference; the state runs on.
  void Clear();
  lua_State* state() const { return L_; }

  nlohmann::json StackTrace(int startFrame, int levels) const;
  nlohmann::json Scopes(int frameId);
  nlohmann::json Variables(int reference);
  // The value of `expression`, a name with optional ".field" parts, as seen from frame `frameId`
  // (0: globals only): a local, else an upvalue, else a global.
  nlohmann::json Evaluate(const std::string& expression, int frameId);

  // The source path the symbols give a chunk ("" when none).
  std::string PathOf(const std::string& chunk) const;

 private:
  enum class Kind { Locals, Upvalues, Globals, Table };
  struct Container {
    Kind kind;
    int level = 0;  // Locals, Upvalues
    int ref = 0;    // Table: registry reference
  };

  int AddContainer(Container c);
  // The variable record of the value on top of the stack (left there).
  nlohmann::json Describe(const std::string& name);
  std::string Render(int idx) const;
  // Calls `each` with every (name, value on top) of a container; the value is popped after.
  void ForEach(const Container& c, const std::function<void(const std::string&)>& each);
  bool PushLocal(int level, const std::string& name);
  bool PushUpvalue(int level, const std::string& name);

  const SymbolImage& symbols_;
  lua_State* L_ = nullptr;
  bool stopped_ = false;
  std::vector<Container> containers_;
};

}  // namespace engine
