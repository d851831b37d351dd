/*
 * Drives a script domain from C++: source text is loaded as an assembly, its methods are invoked
 * by dotted type path and name, and the tests check how errors and refusals come back. The
 * lifecycle tests load kAssembly, whose methods append to the global table `calls`; the sandbox
 * tests mostly evaluate short expressions instead. The fixture builds a new domain for each test,
 * so script globals don't carry over. Several tests end by checking that the Lua stack is empty,
 * after failures as well as successes.
 */
#include "script_fixture.h"

#include "engine/script/script_exception.h"

using engine::ScriptException;
using engine::ScriptValue;
using script_test::ScriptTest;

namespace {

constexpr const char* kAssembly = R"lua(
HotFix_Project = HotFix_Project or {}
local Main = {}
HotFix_Project.Main = Main
calls = {}
function Main.Start() calls[#calls + 1] = "Start" end
function Main.Msg(type, msg) calls[#calls + 1] = "Msg:" .. type .. ":" .. msg end
function Main.Pause(b) calls[#calls + 1] = "Pause:" .. tostring(b) end
local function deeper(x) error("broken " .. x) end
function Main.Quit() deeper("quit") end
function Main.Count() return 1, 2, 3 end
)lua";

TEST_F(ScriptTest, LoadsAnAssemblyAndInvokesItsEntryMethodsByName) {
  domain->LoadAssembly(kAssembly);
  EXPECT_TRUE(domain->loaded());
  domain->Invoke("HotFix_Project.Main", "Start");
  domain->Invoke("HotFix_Project.Main", "Msg", {std::string("pay"), std::string("{\"a\":1}")});
  domain->Invoke("HotFix_Project.Main", "Pause", {true});
  domain->Invoke("HotFix_Project.Main", "Count");  // results dropped
  EXPECT_EQ(Eval("table.concat(calls, '|')"), "Start|Msg:pay:{\"a\":1}|Pause:true");
  // Types are found as Invoke finds them, through metatables too.
  domain->DoString("Lazy = setmetatable({}, {__index = function(t, k) return k == 'Main' and HotFix_Project.Main end})");
  for (const char* type : {"HotFix_Project.Main", "Lazy.Main"}) EXPECT_TRUE(domain->HasType(type)) << type;
  // Each name fails for its own reason: Other is absent, Lazy.Other comes back as false rather
  // than nil, `calls` holds "Start" as a value and not as a key, and Main.Start is a function, not
  // a table.
  for (const char* type : {"HotFix_Project.Other", "Lazy.Other", "calls.Start", "HotFix_Project.Main.Start"})
    EXPECT_FALSE(domain->HasType(type)) << type;
  // The three results of Count must be gone from the stack too.
  EXPECT_EQ(lua_gettop(domain->state()), 0);
}

TEST_F(ScriptTest, AFailureInsideTheScriptCarriesItsMessageAndTraceback) {
  domain->LoadAssembly(kAssembly);
  try {
    domain->Invoke("HotFix_Project.Main", "Quit");
    FAIL() << "no exception";
  } catch (const ScriptException& e) {
    EXPECT_NE(std::string(e.what()).find("broken quit"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("stack traceback"), std::string::npos);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(e.traceback().rfind("stack traceback:", 0), 0u) << e.traceback();
    EXPECT_NE(e.traceback().find("deeper"), std::string::npos) << e.traceback();
    EXPECT_NE(e.traceback().find("HotFix_Project:10"), std::string::npos) << e.traceback();
  }
  EXPECT_EQ(lua_gettop(domain->state()), 0);
  // The domain stays usable.
  domain->Invoke("HotFix_Project.Main", "Start");
  EXPECT_EQ(Eval("#calls"), "1");
}

TEST_F(ScriptTest, MissingTypesMethodsAndBadChunksFailAsScriptErrors) {
  domain->LoadAssembly(kAssembly);
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { domain->Invoke("HotFix_Project.Other", "Start"); }, "type 'HotFix_Project.Other' is not defined"},
      {[&] { domain->Invoke("HotFix_Project.Main", "Nope"); }, "has no method 'Nope'"},
      {[&] {
         // An error raised inside __index has to leave HasType as an exception, not be mistaken
         // for a missing type.
         domain->DoString("Broken = setmetatable({}, {__index = function() error('lookup broke') end})");
         domain->HasType("Broken.Main");
       },
       "lookup broke"},
      {[&] { domain->LoadAssembly("this is not lua"); }, "syntax error"},
      {[&] { domain->LoadAssembly("error('top level')"); }, "top level"},
  };
  for (auto& c : cases) {
    try {
      c.call();
      // ADD_FAILURE lets the loop reach the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const ScriptException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(lua_gettop(domain->state()), 0);
}

TEST_F(ScriptTest, TheSymbolImageNamesTheChunkTheTracebackShows) {
  std::string symbols = R"({"chunk": "@HotFix_Project/Main.lua", "sources": {"@HotFix_Project/Main.lua": "/src/Main.lua"}})";
  domain->LoadAssembly(kAssembly, std::string_view(symbols));
  EXPECT_EQ(domain->symbols().chunk, "@HotFix_Project/Main.lua");
  EXPECT_EQ(domain->symbols().sources.at("@HotFix_Project/Main.lua"), "/src/Main.lua");
  try {
    domain->Invoke("HotFix_Project.Main", "Quit");
    FAIL();
  } catch (const ScriptException& e) {
    // Lua drops the leading @ of a chunk name in messages, and error() adds the position of its
    // caller, so the text reads HotFix_Project/Main.lua:9: broken quit.
    EXPECT_NE(std::string(e.what()).find("HotFix_Project/Main.lua:"), std::string::npos) << e.what();
  }
  EXPECT_THROW(domain->LoadAssembly(kAssembly, std::string_view("[1,2]")), std::invalid_argument);
}

TEST_F(ScriptTest, PrecompiledChunksAreRefusedByTheLoaderAndInsideTheScript) {
  Run("dumped = string.dump(function() return 42 end)");
  lua_State* L = domain->state();
  lua_getglobal(L, "dumped");
  size_t n = 0;
  // The pointer is valid only while the string stays on the stack, so the bytes are copied before
  // the pop, by length because a binary chunk can contain zeros.
  const char* bytes = lua_tolstring(L, -1, &n);
  std::string image(bytes, n);
  lua_pop(L, 1);
  EXPECT_THROW(domain->LoadAssembly(image), ScriptException);
  EXPECT_FALSE(domain->loaded());
  // The script's own load refuses it whatever mode it asks for, and text still loads.
  EXPECT_EQ(Eval("select(2, load(dumped))"), "attempt to load a binary chunk (mode is 't')");
  EXPECT_EQ(Eval("select(2, load(dumped, 'x', 'b'))"), "attempt to load a binary chunk (mode is 't')");
  // The longest argument form is tried too, so that passing an environment doesn't bypass the
  // forced text mode.
  EXPECT_EQ(Eval("select(2, load(dumped, 'x', 'bt', {}))"), "attempt to load a binary chunk (mode is 't')");
  EXPECT_EQ(Eval("load('return 7')()"), "7");
  EXPECT_EQ(Eval("load('return x', 'c', 't', {x = 3})()"), "3");
  // A preloaded module still loads through require; a file or native module does not.
  Run("package.preload.m = function() return 'mod' end");
  EXPECT_EQ(Eval("require('m')"), "mod");
  // The assignment in Eval keeps only the first result, here pcall's status; tests that want the
  // message use select(2, ...).
  EXPECT_EQ(Eval("pcall(require, 'os_unknown_module')"), "false");
}

TEST_F(ScriptTest, TheLogicHasNoProcessNativeLibraryOrFileAccess) {
  // `io and io.popen` stops at the nil `io`; a bare `io.popen` would raise an error instead of
  // giving nil.
  const char* forbidden[] = {"io",       "io and io.popen", "os.execute", "os.exit",  "os.remove",
                             "os.rename", "os.getenv",      "os.tmpname", "package.loadlib",
                             "package.searchpath", "package.cpath", "dofile", "loadfile", "debug"};
  for (const char* expr : forbidden) EXPECT_EQ(Eval(expr), "nil") << expr;
  EXPECT_EQ(Eval("#package.searchers"), "1");
  const char* allowed[] = {"os.time", "os.clock", "os.date", "string.format", "coroutine.wrap", "utf8.char", "math.floor"};
  for (const char* expr : allowed) EXPECT_NE(Eval(expr), "nil") << expr;
}

TEST_F(ScriptTest, TheHostsMetatablesAreHiddenFromTheScript) {
  // Their metamethods take their first argument for a host value; called by hand on anything else
  // (or a finalizer called twice) they would break the host.
  Run("go = GameObject.Create('a', nil); d = Delegate.Create('Action', function() end); t = Task.Run(function() end)");
  for (const char* v : {"go", "d", "t"}) {
    // getmetatable returns the __metatable field when the metatable has one, so the script sees
    // false in place of the real table.
    EXPECT_EQ(Eval(std::string("getmetatable(") + v + ")"), "false") << v;
    EXPECT_THROW(Run(std::string("setmetatable(") + v + ", nil)"), ScriptException) << v;
  }
  // Indexing false raises the error before a finalizer can be reached, and the handle still works
  // afterwards.
  EXPECT_THROW(Run("getmetatable(go).__gc(go)"), ScriptException);
  EXPECT_EQ(Eval("go.name"), "a");
}

TEST_F(ScriptTest, ARunawayAllocationIsAScriptErrorNotTheEndOfTheProcess) {
  // Three ways to grow: one doubling string, one growing table, and one large concat. In the last,
  // the 600 slots share a single 1 MiB string, so only the joined result needs 600 MiB.
  const char* runaway[] = {
      "local s = ('x'):rep(1 << 20) while true do s = s .. s end",
      "local t = {} for i = 1, 1 << 30 do t[i] = i end",
      "local s = ('x'):rep(1 << 20) local t = {} for i = 1, 600 do t[i] = s end return table.concat(t)",
  };
  for (const char* code : runaway) {
    EXPECT_EQ(Eval(std::string("select(2, pcall(function() ") + code + " end))"), "not enough memory") << code;
  }
  // The length check in string.rep rejects this size up front, hence a different message from
  // running out of memory.
  EXPECT_EQ(Eval("select(2, pcall(string.rep, 'x', 1 << 40))"), "resulting string too large");
  EXPECT_EQ(Eval("#('x'):rep(1 << 24)"), "16777216");
}

}  // namespace
