// The interpreter domain: one Lua 5.4 state that holds the hot-update logic. The assembly image is
// a Lua text chunk that defines the entry type as a table of functions; entry methods are invoked
// by type and method name. Precompiled chunks are refused, here and inside the logic (load, require).
//
//   engine::AppDomain domain;
//   domain.LoadAssembly(image, symbols);          // symbols optional
//   domain.Invoke("HotFix_Project.Main", "Start");
//
// A failure inside the script reaches the caller as ScriptException (message and traceback). The
// logic's environment has no process, native-library or file access: no io, os.execute, os.exit,
// package.loadlib, dofile or loadfile; files go through the shell's file helpers it is given.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/script/delegate_convertors.h"
#include "engine/script/delegate_shapes.h"
#include "engine/script/script_value.h"
#include "engine/script/type_registry.h"

struct lua_State;

namespace engine {

class DebuggerService;

// What the symbol image tells the debugger: the chunk name the logic runs under and the source
// path of each chunk. The image is JSON: {"chunk": "@HotFix_Project/Main.lua",
// "sources": {"@HotFix_Project/Main.lua": "/path/to/Main.lua"}}.
struct SymbolImage {
  std::string chunk;
  std::unordered_map<std::string, std::string> sources;
  // Throws std::invalid_argument for an image that is not of this form.
  static SymbolImage Parse(std::string_view image);
};

class AppDomain {
 public:
  // The chunk name of an image loaded without symbols.
  static constexpr const char* kDefaultChunk = "=HotFix_Project";
  // The largest single block the interpreter may allocate; a larger request fails as a script error.
  static constexpr size_t kMaxBlock = script_detail::kMaxBlock;

  AppDomain();
  ~AppDomain();
  AppDomain(const AppDomain&) = delete;
  AppDomain& operator=(const AppDomain&) = delete;

  // Loads and runs the chunk; throws ScriptException for a chunk that does not compile, that is
  // precompiled, or whose top level fails, and std::invalid_argument for a bad symbol image.
  void LoadAssembly(std::string_view image, std::optional<std::string_view> symbols = std::nullopt);
  // Calls the static method `method` of the table named `type` ("A.B" walks nested tables) with
  // `args`; the results are dropped.
  void Invoke(const std::string& type, const std::string& method, const std::vector<ScriptValue>& args = {});
  // Whether `type` names a table, looked up as Invoke looks it up; a failure of the logic during the
  // lookup (a metamethod) throws ScriptException.
  bool HasType(const std::string& type);
  // Runs a text chunk (tests, the developer console).
  void DoString(std::string_view text, const std::string& chunkName = "=console");

  bool loaded() const { return loaded_; }
  const SymbolImage& symbols() const { return symbols_; }
  lua_State* state() const { return L_; }
  TypeRegistry& types() { return *types_; }
  DelegateShapes& shapes() { return shapes_; }
  DelegateConvertors& convertors() { return convertors_; }
  // The debugger service (made on first use, listening once started).
  DebuggerService& debugger();
  DebuggerService* debuggerIfAny() const { return debugger_.get(); }

  // The domain that owns a state.
  static AppDomain& Of(lua_State* L);
  // Internal: shared with every reference into the domain.
  const std::shared_ptr<script_detail::StateBox>& box() const { return box_; }

 private:
  void OpenSandbox();

  std::shared_ptr<script_detail::StateBox> box_;
  lua_State* L_;
  DelegateShapes shapes_;
  DelegateConvertors convertors_{shapes_};
  std::unique_ptr<TypeRegistry> types_;
  SymbolImage symbols_;
  bool loaded_ = false;
  std::unique_ptr<DebuggerService> debugger_;
};

namespace script_detail {
const std::shared_ptr<StateBox>& BoxOf(lua_State* L);
}

}  // namespace engine
