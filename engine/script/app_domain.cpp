#include "engine/script/app_domain.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/script/debugger_service.h"
#include "engine/script/lua_call.h"
#include "engine/script/script_exception.h"

namespace engine {

namespace script_detail {
void OpenDelegates(lua_State* L);  // delegate_shapes.cpp
void OpenRoutines(lua_State* L);   // script_routine.cpp
}  // namespace script_detail

namespace {

// The interpreter never sees an ordinary allocation fail: a failed allocation would raise a script
// error from inside an API call, skipping whatever C++ frame made it. Out of memory ends the process.
// A single block beyond kMaxBlock is refused instead: only a script building a runaway string or
// table asks for one (the C++ side refuses a text that large before pushing it, PushString), and it
// gets a script error, not an abort.
void* Allocate(void*, void* ptr, size_t, size_t size) {
  if (size == 0) {
    std::free(ptr);
    return nullptr;
  }
  if (size > AppDomain::kMaxBlock) return nullptr;
  void* p = std::realloc(ptr, size);
  if (!p) {
    std::fputs("script interpreter: out of memory\n", stderr);
    std::abort();
  }
  return p;
}

int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  std::fprintf(stderr, "script interpreter: unprotected error: %s\n", msg ? msg : "?");
  std::abort();
}

// Inside a protected call: pushes the table named `type` ("A.B" walks nested tables, through
// their metatables as any script read does); false, with something else pushed, when there is none.
bool PushTypeByName(lua_State* L, const char* type) {
  lua_pushglobaltable(L);
  const char* p = type;
  for (;;) {
    const char* dot = std::strchr(p, '.');
    size_t len = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
    lua_pushlstring(L, p, len);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) return false;
    if (!dot) return true;
    p = dot + 1;
  }
}

// Runs in the domain's protected call: whether the type named by argument 1 is defined.
int HasTypeByName(lua_State* L) {
  lua_pushboolean(L, PushTypeByName(L, lua_tostring(L, 1)));
  return 1;
}

// Runs in the domain's protected call: resolves the entry type and method by name and calls it.
// Arguments: type name, method name, then the method's arguments. Plain C API only, no C++ object
// lives in this frame.
int InvokeByName(lua_State* L) {
  const char* type = lua_tostring(L, 1);
  const char* method = lua_tostring(L, 2);
  int nargs = lua_gettop(L) - 2;
  if (!PushTypeByName(L, type)) return luaL_error(L, "type '%s' is not defined", type);
  lua_getfield(L, -1, method);
  if (!lua_isfunction(L, -1)) return luaL_error(L, "type '%s' has no method '%s'", type, method);
  lua_remove(L, -2);
  lua_insert(L, 3);
  lua_call(L, nargs, 0);
  return 0;
}

// The logic's load: text chunks only, whatever mode it asks for.
constexpr const char* kSandbox = R"lua(
local rawload = load
load = function(chunk, name, mode, ...) return rawload(chunk, name, "t", ...) end
dofile, loadfile = nil, nil
local keep = { time = true, clock = true, date = true, difftime = true }
for k in pairs(os) do if not keep[k] then os[k] = nil end end
package.loadlib, package.searchpath, package.cpath, package.path = nil, nil, nil, nil
for i = #package.searchers, 2, -1 do package.searchers[i] = nil end
)lua";

}  // namespace

SymbolImage SymbolImage::Parse(std::string_view image) {
  nlohmann::json j = nlohmann::json::parse(image, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("chunk") || !j["chunk"].is_string())
    throw std::invalid_argument("the symbol image is not a JSON object with a \"chunk\" name");
  SymbolImage s;
  s.chunk = j["chunk"].get<std::string>();
  if (auto it = j.find("sources"); it != j.end()) {
    if (!it->is_object()) throw std::invalid_argument("the symbol image's \"sources\" is not an object");
    for (auto& [k, v] : it->items()) {
      if (!v.is_string()) throw std::invalid_argument("the symbol image's source of " + k + " is not a text");
      s.sources[k] = v.get<std::string>();
    }
  }
  return s;
}

AppDomain::AppDomain() : box_(std::make_shared<script_detail::StateBox>()), L_(lua_newstate(Allocate, nullptr)) {
  if (!L_) throw std::runtime_error("the script interpreter could not start");
  lua_atpanic(L_, Panic);
  *static_cast<AppDomain**>(lua_getextraspace(L_)) = this;
  box_->L = L_;
  OpenSandbox();
  types_ = std::make_unique<TypeRegistry>(L_);
  script_detail::OpenDelegates(L_);
  script_detail::OpenRoutines(L_);
}

AppDomain::~AppDomain() {
  // The debugger lets go of the state (hook, client) before it closes.
  debugger_.reset();
  // References held by C++ let go of nothing from here on.
  box_->L = nullptr;
  lua_close(L_);
}

DebuggerService& AppDomain::debugger() {
  if (!debugger_) debugger_ = std::make_unique<DebuggerService>(*this);
  return *debugger_;
}

AppDomain& AppDomain::Of(lua_State* L) { return **static_cast<AppDomain**>(lua_getextraspace(L)); }

void AppDomain::OpenSandbox() {
  static const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},         {LUA_LOADLIBNAME, luaopen_package},
                                  {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_OSLIBNAME, luaopen_os},        {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_MATHLIBNAME, luaopen_math},    {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (auto& lib : libs) {
    luaL_requiref(L_, lib.name, lib.func, 1);
    lua_pop(L_, 1);
  }
  DoString(kSandbox, "=sandbox");
}

void AppDomain::DoString(std::string_view text, const std::string& chunkName) {
  script_detail::CheckStack(L_, 4);
  if (luaL_loadbufferx(L_, text.data(), text.size(), chunkName.c_str(), "t") != LUA_OK) {
    std::string msg = lua_tostring(L_, -1);
    lua_pop(L_, 1);
    throw ScriptException(msg, "");
  }
  script_detail::ProtectedCall(L_, 0, 0);
}

void AppDomain::LoadAssembly(std::string_view image, std::optional<std::string_view> symbols) {
  SymbolImage s;
  if (symbols) s = SymbolImage::Parse(*symbols);
  if (!image.empty() && image[0] == LUA_SIGNATURE[0])
    throw ScriptException("the assembly image is precompiled; only text chunks are loaded", "");
  DoString(image, s.chunk.empty() ? kDefaultChunk : s.chunk);
  symbols_ = std::move(s);
  loaded_ = true;
}

void AppDomain::Invoke(const std::string& type, const std::string& method, const std::vector<ScriptValue>& args) {
  if (debugger_) debugger_->ProcessRequests();
  script_detail::CheckStack(L_, static_cast<int>(args.size()) + 4);
  const int top = lua_gettop(L_);
  lua_pushcfunction(L_, InvokeByName);
  lua_pushlstring(L_, type.data(), type.size());
  lua_pushlstring(L_, method.data(), method.size());
  script_detail::PushOrReset(L_, top, [&] {
    for (auto& a : args) script_detail::PushValue(L_, a);
  });
  script_detail::ProtectedCall(L_, static_cast<int>(args.size()) + 2, 0);
}

bool AppDomain::HasType(const std::string& type) {
  script_detail::CheckStack(L_, 4);
  lua_pushcfunction(L_, HasTypeByName);
  lua_pushlstring(L_, type.data(), type.size());
  script_detail::ProtectedCall(L_, 1, 1);
  bool found = lua_toboolean(L_, -1);
  lua_pop(L_, 1);
  return found;
}

namespace script_detail {
const std::shared_ptr<StateBox>& BoxOf(lua_State* L) { return AppDomain::Of(L).box(); }
TypeRegistry& TypesOf(lua_State* L) { return AppDomain::Of(L).types(); }
DelegateShapes& ShapesOf(lua_State* L) { return AppDomain::Of(L).shapes(); }
DelegateConvertors& ConvertorsOf(lua_State* L) { return AppDomain::Of(L).convertors(); }
}  // namespace script_detail

}  // namespace engine
