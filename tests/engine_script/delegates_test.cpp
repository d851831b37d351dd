#include "script_fixture.h"

#include "engine/script/script_exception.h"

using engine::InvalidCastException;
using engine::LuaValue;
using engine::ScriptException;
using script_test::ScriptTest;

namespace {

// A script function that counts its calls, keeps its arguments as text and returns `ret`.
constexpr const char* kRecorder = R"lua(
calls, args, ret = 0, "", nil
function rec(...)
  calls = calls + 1
  local t = table.pack(...)
  for i = 1, t.n do
    local v = t[i]
    if type(v) == "table" then v = v.x .. "," .. v.y elseif type(v) == "userdata" then v = v.name end
    t[i] = tostring(v)
  end
  args = table.concat(t, " ", 1, t.n)
  return ret
end
)lua";

class DelegateTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Run(kRecorder);
  }
  // The script value `expr` converted to T, as a bound method's parameter would be.
  template <class T>
  T Convert(const std::string& expr) {
    lua_State* L = domain->state();
    Run("__v = " + expr);
    lua_getglobal(L, "__v");
    struct Pop {
      lua_State* L;
      ~Pop() { lua_pop(L, 1); }
    } pop{L};
    return LuaValue<T>::Get(L, -1);
  }
};

TEST_F(DelegateTest, EachConvertorsCallbackRunsTheKeptFunctionOnceWithTheSameArgumentsAndReturnsItsResult) {
  engine::GameObject* player = engine::GameObject::Create("Player");
  engine::Component* p = player->transform();
  struct Case {
    const char* name;
    const char* ret;                   // what the script returns
    std::function<std::string()> call;  // invokes the converted callback, gives its result as text
    const char* args;
    const char* result;
  };
  Case cases[] = {
      {"video event", "nil", [&] { Convert<engine::VideoPlayerEventHandler>("rec")(p); return std::string(); }, "Player", ""},
      {"video error", "nil",
       [&] { Convert<engine::VideoPlayerErrorEventHandler>("rec")(p, "decode failed"); return std::string(); },
       "Player decode failed", ""},
      {"ui", "nil", [&] { Convert<engine::UICallback<>>("rec")(); return std::string(); }, "", ""},
      {"ui bool", "nil", [&] { Convert<engine::UICallback<bool>>("rec")(false); return std::string(); }, "false", ""},
      {"ui vector", "nil",
       [&] { Convert<engine::UICallback<engine::Vector2>>("rec")({1.5f, -2}); return std::string(); }, "1.5,-2.0", ""},
      {"tween done", "nil", [&] { Convert<engine::TweenCallback>("rec")(); return std::string(); }, "", ""},
      {"tween getter", "2.25", [&] { return std::to_string(Convert<engine::TweenGetter<float>>("rec")()); }, "", "2.250000"},
      {"tween setter", "nil", [&] { Convert<engine::TweenSetter<float>>("rec")(0.75f); return std::string(); }, "0.75", ""},
      {"thread start", "nil", [&] { Convert<engine::ThreadStart>("rec")(); return std::string(); }, "", ""},
      {"ui string", "nil", [&] { Convert<engine::UICallback<std::string>>("rec")("typed"); return std::string(); }, "typed", ""},
      {"compare negative", "-3", [&] { return std::to_string(Convert<engine::Comparison<int>>("rec")(4, 9)); }, "4 9", "-3"},
      {"compare zero", "0", [&] { return std::to_string(Convert<engine::Comparison<int>>("rec")(5, 5)); }, "5 5", "0"},
      {"compare positive", "7", [&] { return std::to_string(Convert<engine::Comparison<int>>("rec")(9, -4)); }, "9 -4", "7"},
  };
  EXPECT_EQ(domain->convertors().size(), 11u);
  for (auto& c : cases) {
    Run(std::string("calls, args, ret = 0, '', ") + c.ret);
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(Global("calls"), "1") << c.name;
    EXPECT_EQ(Global("args"), c.args) << c.name;
  }
}

TEST_F(DelegateTest, ADelegateOfAnotherShapeFailsWithAnInvalidCastWhenInvoked) {
  // Made by the script as Action<int>, used as the tween library's completion (Action).
  auto done = Convert<engine::TweenCallback>("Delegate.Create('Action<int>', rec)");
  ASSERT_TRUE(done);
  EXPECT_THROW(done(), InvalidCastException);
  // A C++ callback handed to the script keeps its shape too.
  std::function<void(bool)> flag = [](bool) {};
  lua_State* L = domain->state();
  LuaValue<std::function<void(bool)>>::Push(L, flag);
  lua_setglobal(L, "flag");
  auto cmp = Convert<engine::Comparison<int>>("flag");
  EXPECT_THROW(cmp(1, 2), InvalidCastException);
  EXPECT_EQ(Global("calls"), "0");
  // The same shape passes: the script delegate and the C++ callback round trip unchanged.
  auto same = Convert<std::function<void(int)>>("Delegate.Create('Action<int>', rec)");
  same(3);
  EXPECT_EQ(Global("args"), "3");
  int hits = 0;
  LuaValue<std::function<void(bool)>>::Push(L, [&](bool b) { hits += b ? 1 : 10; });
  lua_setglobal(L, "counted");
  Run("counted(true)");
  Convert<std::function<void(bool)>>("counted")(true);
  EXPECT_EQ(hits, 2);
}

TEST_F(DelegateTest, UnregisteredShapesAndConvertorsAreRefusedByName) {
  try {
    Convert<std::function<void(double)>>("rec");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("no delegate shape is registered"), std::string::npos) << e.what();
  }
  struct OtherTag {};
  using Other = engine::EngineCallback<OtherTag, void()>;
  EXPECT_THROW(Convert<Other>("rec"), std::invalid_argument);
  lua_State* L = domain->state();
  EXPECT_THROW(LuaValue<std::function<void(double)>>::Push(L, [](double) {}), std::invalid_argument);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(Eval("select(2, pcall(Delegate.Create, 'Action<Nope>', rec))"),
            "no delegate shape named Action<Nope> is registered");
  EXPECT_THROW(Convert<std::function<void(int)>>("42"), std::invalid_argument);
  EXPECT_FALSE(Convert<std::function<void(int)>>("nil"));
  EXPECT_EQ(domain->shapes().size(), 22u);
}

// Counts destructor runs of C++ frames the script error passes.
int g_unwound = 0;
struct Frame {
  ~Frame() { ++g_unwound; }
};

TEST_F(DelegateTest, ScriptErrorsInsideCallbacksReturnThroughCxxFramesAndBackToTheScript) {
  struct Native {};
  domain->types().Add<Native>("Native").Static("Call", [](std::function<void(int)> f) {
    Frame frame;
    f(5);
    return std::string("not reached");
  });
  g_unwound = 0;
  // Script -> C++ -> script error -> C++ exception -> script error caught by pcall.
  Run(R"(ok, msg = pcall(Native.Call, function(x) error("inner " .. x) end))");
  EXPECT_EQ(Global("ok"), "false");
  EXPECT_NE(Global("msg").find("inner 5"), std::string::npos) << Global("msg");
  EXPECT_EQ(g_unwound, 1);
  // The error of a callback invoked from C++ alone is a ScriptException.
  auto cb = Convert<std::function<void(int)>>("function(x) error('from ' .. x) end");
  try {
    cb(8);
    FAIL();
  } catch (const ScriptException& e) {
    EXPECT_NE(std::string(e.what()).find("from 8"), std::string::npos);
    EXPECT_FALSE(e.traceback().empty());
  }
  // A bad argument from the script fails as a script error naming it; the stack stays balanced.
  EXPECT_NE(Eval("select(2, pcall(Native.Call, 3))").find("bad argument #1 (function expected, got number)"),
            std::string::npos);
  EXPECT_EQ(lua_gettop(domain->state()), 0);
}

// A text from the shell too large for one script string fails before the interpreter is asked:
// a C++ error with the stack as it was, or a script error inside a bound call, never an interpreter
// error with no protected call to catch it (the end of the process) or one unwinding C++ frames.
TEST_F(DelegateTest, TextsTooLargeForAScriptStringFailBeforeTheInterpreterIsAsked) {
  const size_t huge = engine::AppDomain::kMaxBlock;
  struct Native {};
  domain->types().Add<Native>("Huge").Static("Text", [huge] { return std::string(huge, 'x'); });
  domain->LoadAssembly("T = {} function T.Msg(t, m) got = #m end");
  lua_State* L = domain->state();
  const int top = lua_gettop(L);

  std::vector<engine::ScriptValue> args;
  args.emplace_back(std::string("pay"));
  args.emplace_back(std::string(huge, 'x'));
  EXPECT_THROW(domain->Invoke("T", "Msg", args), std::length_error);
  EXPECT_EQ(lua_gettop(L), top);
  auto cb = Convert<std::function<void(int, std::string)>>("rec");
  EXPECT_THROW(cb(1, std::get<std::string>(args[1])), std::length_error);
  EXPECT_EQ(lua_gettop(L), top);
  args.clear();
  EXPECT_NE(Eval("select(2, pcall(Huge.Text))").find("too large for a script string"), std::string::npos);

  // Nothing was delivered, and the domain goes on.
  EXPECT_EQ(Global("calls"), "0");
  domain->Invoke("T", "Msg", {std::string("pay"), std::string("ok")});
  EXPECT_EQ(Global("got"), "2");
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(DelegateTest, ACallbackThatOutlivesItsDomainFailsCleanly) {
  auto cb = Convert<std::function<void(int)>>("rec");
  domain.reset();
  EXPECT_THROW(cb(1), std::runtime_error);
}

}  // namespace
