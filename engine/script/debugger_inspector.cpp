/*
 * Answers the debugger client's questions about a Lua state: stack frames, scopes, variables and
 * simple names. Begin selects the state and whether it is stopped; StackTrace then hands out frame
 * ids, Scopes turns a frame id into variable references, and Variables turns a reference into
 * values, whose tables get references of their own. References are positions in containers_ and
 * last until Clear. Reads go through the raw and debug API, so looking at a value runs no
 * metamethod of the script.
 */
#include "engine/script/debugger_inspector.h"

#include <lua.hpp>

#include <cstdio>
#include <cctype>
#include <optional>

#include "engine/script/app_domain.h"

namespace engine {

namespace {

// Limits the listing of a table or of the globals: of 1500 entries, 1000 are shown. Locals and
// upvalues are not cut.
constexpr int kMaxChildren = 1000;
constexpr size_t kMaxText = 1000;

// Restores the stack on every way out.
class StackMark {
 public:
  // Reserves the slots that the lookups below push without checking for themselves.
  explicit StackMark(lua_State* L) : L_(L), top_(lua_gettop(L)) {
    if (!lua_checkstack(L, 8)) throw DebuggerRequestError("the script stack is full");
  }
  ~StackMark() { lua_settop(L_, top_); }

 private:
  lua_State* L_;
  int top_;
};

// Cuts by bytes before escaping: a text of 1200 bytes shows its first 1000, then "..." inside the
// closing quote.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s.substr(0, kMaxText)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  if (s.size() > kMaxText) out += "...";
  return out + "\"";
}

// Lua gives its internal slots names in parentheses, such as "(temporary)", and the upvalues of C
// functions an empty name.
bool Hidden(const char* name) { return !name || name[0] == '(' || name[0] == '\0'; }

}  // namespace

void DebuggerInspector::Begin(lua_State* L, bool stopped) {
  // Has to run while L_ is still the former state, because the table references are released in
  // that state's registry.
  Clear();
  L_ = L;
  stopped_ = stopped;
}

// Numbering starts again at 1 afterwards, so a reference the client kept from before is either
// refused or names something else.
void DebuggerInspector::Clear() {
  if (L_) {
    for (auto& c : containers_)
      if (c.kind == Kind::Table) luaL_unref(L_, LUA_REGISTRYINDEX, c.ref);
  }
  containers_.clear();
}

std::string DebuggerInspector::PathOf(const std::string& chunk) const {
  auto it = symbols_.sources.find(chunk);
  return it == symbols_.sources.end() ? std::string() : it->second;
}

// Returns one page of the script frames; levels of 0 means no limit. With script, C and script
// functions at levels 0, 1 and 2, startFrame 1 and levels 1 give one frame with id 3 and a total
// of 2.
nlohmann::json DebuggerInspector::StackTrace(int startFrame, int levels) const {
  nlohmann::json frames = nlohmann::json::array();
  int total = 0;
  if (!stopped_) return {{"stackFrames", frames}, {"totalFrames", 0}};
  lua_Debug ar;
  for (int level = 0; lua_getstack(L_, level, &ar); ++level) {
    lua_getinfo(L_, "nSl", &ar);
    if (ar.what[0] == 'C') continue;  // the host's frames have no source to show
    ++total;
    // Goes on counting past the page, since totalFrames covers the whole stack.
    if (total <= startFrame || (levels > 0 && static_cast<int>(frames.size()) >= levels)) continue;
    // A function the host called has no name the interpreter knows; its definition names it.
    std::string name = ar.name              ? ar.name
                       : ar.what[0] == 'm' ? "main chunk"
                                           : "function <" + std::string(ar.short_src) + ":" + std::to_string(ar.linedefined) + ">";
    nlohmann::json source = {{"name", ar.short_src}};
    if (std::string path = PathOf(ar.source); !path.empty()) source["path"] = path;
    // The id is the interpreter's level plus one, C frames included, so Scopes and Evaluate get
    // the level back by subtracting one.
    frames.push_back({{"id", level + 1}, {"name", name}, {"source", source}, {"line", ar.currentline}, {"column", 1}});
  }
  return {{"stackFrames", frames}, {"totalFrames", total}};
}

int DebuggerInspector::AddContainer(Container c) {
  containers_.push_back(c);
  // The position plus one, because a variablesReference of 0 tells the client that there is
  // nothing to expand.
  return static_cast<int>(containers_.size());
}

nlohmann::json DebuggerInspector::Scopes(int frameId) {
  lua_Debug ar;
  if (!stopped_ || frameId < 1 || !lua_getstack(L_, frameId - 1, &ar)) throw DebuggerRequestError("no such frame");
  nlohmann::json scopes = nlohmann::json::array();
  scopes.push_back({{"name", "Locals"}, {"presentationHint", "locals"}, {"expensive", false},
                    {"variablesReference", AddContainer({Kind::Locals, frameId - 1})}});
  scopes.push_back({{"name", "Upvalues"}, {"expensive", false},
                    {"variablesReference", AddContainer({Kind::Upvalues, frameId - 1})}});
  // Marked expensive as a hint to the client not to fetch it unasked.
  scopes.push_back({{"name", "Globals"}, {"expensive", true}, {"variablesReference", AddContainer({Kind::Globals})}});
  return {{"scopes", scopes}};
}

nlohmann::json DebuggerInspector::Variables(int reference) {
  if (reference < 1 || reference > static_cast<int>(containers_.size()))
    throw DebuggerRequestError("no such variable reference");
  // A copy, not a reference: Describe adds containers during the walk, and the vector may move its
  // elements.
  Container c = containers_[reference - 1];
  nlohmann::json vars = nlohmann::json::array();
  StackMark mark(L_);
  ForEach(c, [&](const std::string& name) { vars.push_back(Describe(name)); });
  return {{"variables", vars}};
}

// Calls `each` with the value on top of the stack; the callback must leave the stack as it found
// it, since the pops and lua_next rely on that. A stack level that no longer exists yields
// nothing.
void DebuggerInspector::ForEach(const Container& c, const std::function<void(const std::string&)>& each) {
  lua_Debug ar;
  switch (c.kind) {
    case Kind::Locals:
      if (!lua_getstack(L_, c.level, &ar)) return;
      for (int i = 1;; ++i) {
        const char* name = lua_getlocal(L_, &ar, i);
        if (!name) break;
        if (!Hidden(name)) each(name);
        lua_pop(L_, 1);
      }
      return;
    case Kind::Upvalues:
      if (!lua_getstack(L_, c.level, &ar)) return;
      // Pushes the frame's function, from which the upvalues are read; it is popped after the
      // loop.
      lua_getinfo(L_, "f", &ar);
      for (int i = 1;; ++i) {
        const char* name = lua_getupvalue(L_, -1, i);
        if (!name) break;
        if (!Hidden(name)) each(name);
        lua_pop(L_, 1);
      }
      lua_pop(L_, 1);
      return;
    case Kind::Globals:
    case Kind::Table: {
      if (c.kind == Kind::Globals)
        lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
      else
        lua_rawgeti(L_, LUA_REGISTRYINDEX, c.ref);
      int t = lua_gettop(L_);
      lua_pushnil(L_);
      int count = 0;
      // The count is tested first, so at the limit the last key stays on the stack; the settop
      // below clears up after both ways out.
      while (count++ < kMaxChildren && lua_next(L_, t)) {
        // lua_tostring would turn a number key into a string in place and confuse lua_next, so it
        // is used on string keys alone. Key "x" shows as x, the integer 3 as [3].
        std::string name = lua_type(L_, -2) == LUA_TSTRING ? lua_tostring(L_, -2) : "[" + Render(-2) + "]";
        each(name);
        lua_pop(L_, 1);
      }
      lua_settop(L_, t - 1);
      return;
    }
  }
}

// Formats by basic type without calling __tostring. Floats keep 14 significant digits, so 0.1 +
// 0.2 reads 0.3; tables, functions and the like show their type and address.
std::string DebuggerInspector::Render(int idx) const {
  char text[64];
  switch (lua_type(L_, idx)) {
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L_, idx) ? "true" : "false";
    case LUA_TNUMBER:
      if (lua_isinteger(L_, idx)) return std::to_string(lua_tointeger(L_, idx));
      std::snprintf(text, sizeof text, "%.14g", static_cast<double>(lua_tonumber(L_, idx)));
      return text;
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L_, idx, &len);
      return Quote(std::string_view(s, len));
    }
    default:
      std::snprintf(text, sizeof text, "%s: %p", lua_typename(L_, lua_type(L_, idx)), lua_topointer(L_, idx));
      return text;
  }
}

// Describes the value on top of the stack and leaves it there.
nlohmann::json DebuggerInspector::Describe(const std::string& name) {
  int reference = 0;
  if (lua_type(L_, -1) == LUA_TTABLE) {
    // luaL_ref pops what it stores, hence the copy. The registry entry keeps the table alive until
    // Clear, even if the script drops it.
    lua_pushvalue(L_, -1);
    reference = AddContainer({Kind::Table, 0, luaL_ref(L_, LUA_REGISTRYINDEX)});
  }
  return {{"name", name}, {"value", Render(-1)}, {"type", lua_typename(L_, lua_type(L_, -1))},
          {"variablesReference", reference}};
}

// Pushes the value and returns true, or returns false with the stack unchanged; PushUpvalue keeps
// the same rule.
bool DebuggerInspector::PushLocal(int level, const std::string& name) {
  lua_Debug ar;
  if (!lua_getstack(L_, level, &ar)) return false;
  // The last active local of that name is the one the code at this line sees.
  int found = 0;
  for (int i = 1;; ++i) {
    const char* n = lua_getlocal(L_, &ar, i);
    if (!n) break;
    lua_pop(L_, 1);
    // No break here: after "local x = 1; local x = 2" the search must end on the second x.
    if (name == n) found = i;
  }
  if (!found) return false;
  lua_getlocal(L_, &ar, found);
  return true;
}

bool DebuggerInspector::PushUpvalue(int level, const std::string& name) {
  lua_Debug ar;
  if (!lua_getstack(L_, level, &ar)) return false;
  lua_getinfo(L_, "f", &ar);
  for (int i = 1;; ++i) {
    const char* n = lua_getupvalue(L_, -1, i);
    if (!n) break;
    if (name == n) {
      // Takes the function out from under the value, leaving just the value.
      lua_remove(L_, -2);
      return true;
    }
    lua_pop(L_, 1);
  }
  lua_pop(L_, 1);
  return false;
}

namespace {

bool Identifier(std::string_view s) {
  // The cast matters: the ctype functions are undefined for negative char values.
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// "a.b .c" as {"a", "b", "c"}; none when it is not a name with fields.
std::optional<std::vector<std::string>> NameParts(std::string_view expression) {
  std::vector<std::string> parts;
  for (;;) {
    size_t dot = expression.find('.');
    std::string_view part = expression.substr(0, dot);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
    // An empty part fails too, which refuses "a..b", "a." and an empty expression.
    if (!Identifier(part)) return std::nullopt;
    parts.emplace_back(part);
    if (dot == std::string_view::npos) return parts;
    expression.remove_prefix(dot + 1);
  }
}

}  // namespace

// Looks a name up and never compiles or runs the expression. A frameId of 0 or less searches the
// globals alone, which also works while the script is not stopped.
nlohmann::json DebuggerInspector::Evaluate(const std::string& expression, int frameId) {
  auto names = NameParts(expression);
  if (!names) throw DebuggerRequestError("only a name (with .fields) can be evaluated");
  const std::vector<std::string>& parts = *names;
  if (frameId > 0 && !stopped_) throw DebuggerRequestError("the script is not stopped");
  StackMark mark(L_);
  // A local hides an upvalue, and either hides a global of that name. A local holding nil counts
  // as found, so the global is not shown in its place.
  bool found = frameId > 0 && (PushLocal(frameId - 1, parts[0]) || PushUpvalue(frameId - 1, parts[0]));
  if (!found) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L_, parts[0].c_str());
    // A raw read, like the field reads below: a value supplied through __index shows as nil.
    lua_rawget(L_, -2);
    lua_remove(L_, -2);
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    // In "a.b.c" with b a number, the error names 'b'. A missing last field is no error and gives
    // nil. StackMark restores the stack when this throws.
    if (lua_type(L_, -1) != LUA_TTABLE) throw DebuggerRequestError("'" + parts[i - 1] + "' is not a table");
    lua_pushstring(L_, parts[i].c_str());
    lua_rawget(L_, -2);
    lua_remove(L_, -2);
  }
  nlohmann::json v = Describe(expression);
  return {{"result", v["value"]}, {"type", v["type"]}, {"variablesReference", v["variablesReference"]}};
}

}  // namespace engine
