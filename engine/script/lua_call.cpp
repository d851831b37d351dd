/*
 * Carries errors across the boundary in both directions. A failed script call becomes text with a
 * traceback, which is split and thrown as a ScriptException; a C++ exception becomes text on the
 * stack for the caller to raise.
 */
#include "engine/script/lua_call.h"

#include <exception>
#include <stdexcept>

#include "engine/core/guarded_call.h"
#include "engine/script/script_exception.h"

namespace engine::script_detail {

namespace {
// Must match the heading luaL_traceback writes, or message and traceback are no longer separated.
constexpr const char* kTracebackMark = "\nstack traceback:";
}

int TracebackHandler(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  if (!msg) msg = luaL_tolstring(L, 1, nullptr);
  // Level 1 leaves this handler out of the trace.
  luaL_traceback(L, L, msg, 1);
  return 1;
}

void ThrowScriptError(const std::string& text) {
  auto at = text.find(kTracebackMark);
  if (at == std::string::npos) throw ScriptException(text, "");
  // For "boom" followed by the mark, at is 4: the message is "boom" and the traceback starts at 5,
  // past the newline.
  throw ScriptException(text.substr(0, at), text.substr(at + 1));
}

namespace {
// The error object on top of the stack as text.
std::string ErrorText(lua_State* L) {
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  return s ? std::string(s, len) : std::string("(error object is not a string)");
}
}  // namespace

void ProtectedCall(lua_State* L, int nargs, int nresults) {
  // With 5 values on the stack and 2 arguments, the function is at 3; the handler takes that place
  // and the function moves to 4.
  int fn = lua_gettop(L) - nargs;
  lua_pushcfunction(L, TracebackHandler);
  lua_insert(L, fn);
  int status = lua_pcall(L, nargs, nresults, fn);
  if (status == LUA_OK) {
    lua_remove(L, fn);
    return;
  }
  // Copied before the stack is cut, since Lua may then collect the string.
  std::string text = ErrorText(L);
  lua_settop(L, fn - 1);
  ThrowScriptError(text);
}

void ThrowHandledCallError(lua_State* L) {
  std::string text = ErrorText(L);
  // Drops the error and the caller's handler.
  lua_pop(L, 2);
  ThrowScriptError(text);
}

void PushString(lua_State* L, const char* data, size_t size) {
  // Room for the interpreter's string header, with some to spare.
  constexpr size_t kHeader = 64;
  if (size > kMaxBlock - kHeader) {
    throw std::length_error("a text of " + std::to_string(size) + " bytes is too large for a script string");
  }
  lua_pushlstring(L, data, size);
}

void CheckStack(lua_State* L, int n) {
  if (!lua_checkstack(L, n)) throw std::runtime_error("the script stack cannot grow any further");
}

int GuardedImpl(lua_State* L, int (*impl)(lua_State*, void*), void* data) noexcept {
  try {
    return impl(L, data);
  } catch (const ScriptException& e) {
    // A script error that came back through C++ keeps its traceback for the outer handler.
    std::string text = e.what();
    // The newline restores the mark, so the outer split works again.
    if (!e.traceback().empty()) text += "\n" + e.traceback();
    lua_pushlstring(L, text.data(), text.size());
  } catch (...) {
    std::string text = CurrentExceptionMessage();
    lua_pushlstring(L, text.data(), text.size());
  }
  return -1;
}

}  // namespace engine::script_detail
