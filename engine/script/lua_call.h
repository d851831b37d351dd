// Internal: the one protected-call boundary between C++ and the interpreter. Every call into the
// script goes through ProtectedCall (or its lean form HandledCall, for the calls made every frame),
// so a script error comes back as a ScriptException (message and traceback) and never unwinds
// through C++ frames; every C function the script calls goes through Guarded, so a C++ exception
// becomes a script error only after every C++ frame has ended.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string>

namespace engine::script_detail {

// Calls the function below `nargs` arguments on the stack, as lua_pcall with a traceback handler;
// throws ScriptException on failure, with the stack as it was before the function was pushed.
void ProtectedCall(lua_State* L, int nargs, int nresults);

// Message handler for lua_pcall: the message with the traceback appended.
int TracebackHandler(lua_State* L);

// The failure of a HandledCall: pops the error and the handler and throws as ProtectedCall does.
[[noreturn]] void ThrowHandledCallError(lua_State* L);

// As ProtectedCall, for a frequent caller that has pushed TracebackHandler itself, below the
// function and its `nargs` arguments: nothing is moved on the stack, and the handler is popped with
// the call, whether it succeeds or fails. No results are kept.
//
//   lua_pushcfunction(L, TracebackHandler);
//   fn.Push(L);
//   HandledCall(L, 0);
inline void HandledCall(lua_State* L, int nargs) {
  int status = lua_pcall(L, nargs, 0, -(nargs + 2));
  if (status != LUA_OK) [[unlikely]] ThrowHandledCallError(L);
  lua_pop(L, 1);
}

// The largest single block the interpreter may allocate; a larger request fails as a script error.
inline constexpr size_t kMaxBlock = size_t{256} << 20;

// Pushes `size` bytes as a script string. Bytes too many for one block of the interpreter throw
// std::length_error before it is asked: from C++ the failure stays a C++ exception, inside a bound
// call it becomes a script error, and no interpreter error is raised where nothing protects it.
void PushString(lua_State* L, const char* data, size_t size);

// Runs `push`, which pushes a call's arguments; when it throws (an argument the interpreter cannot
// take), the stack goes back to `top` before the exception passes on.
template <class Push>
void PushOrReset(lua_State* L, int top, Push&& push) {
  try {
    push();
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
}

// Splits "message\nstack traceback:\n..." and throws it as a ScriptException.
[[noreturn]] void ThrowScriptError(const std::string& text);

// Makes sure the stack has room for `n` more values; throws when it cannot grow.
void CheckStack(lua_State* L, int n);

// Makes the metatable `metaName` with `meta` and the global table `global` with `lib`.
void OpenLibrary(lua_State* L, const char* metaName, const luaL_Reg* meta, const char* global, const luaL_Reg* lib);

// Runs `impl` catching every C++ exception; on one, pushes its message and returns -1.
int GuardedImpl(lua_State* L, int (*impl)(lua_State*, void*), void* data) noexcept;

// The lua_CFunction shape of a C++ body: no C++ object is alive when lua_error runs.
template <int (*Impl)(lua_State*)>
int Guarded(lua_State* L) {
  int n = GuardedImpl(L, [](lua_State* s, void*) { return Impl(s); }, nullptr);
  if (n < 0) return lua_error(L);
  return n;
}

}  // namespace engine::script_detail
