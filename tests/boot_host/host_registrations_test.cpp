// The registrations the loader makes before the hand-over: after the load (also a failed one),
// before the first entry call, and the convertors' callbacks as the logic sees them.
#include "tests/boot_host/host_fixture.h"

#include "boot/shell_types.h"

#include "boot/script_value_types.h"
#include "engine/script/delegate_convertors.h"
#include "engine/script/engine_callbacks.h"

namespace host_test {
namespace {

using Strings = std::vector<std::string>;

// Checks at load time and in Start whether the shapes and the JSON reader exist.
const char* kProbe = R"lua(
HotFix_Project = { Main = {} }
local function probe(when)
  local shape = pcall(Delegate.Create, "Action<EventData>", function() end)
  Debug.Log("entry " .. when .. " shape=" .. tostring(shape) .. " json=" .. tostring(JsonMapper ~= nil))
end
probe("load")
function HotFix_Project.Main.Start() probe("Start") end
)lua";

TEST_F(HostTest, RegistrationsComeAfterTheLoadAndBeforeStart) {
  WriteAssembly(kProbe);
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntil([&] { return Entries().size() == 2; }));
  EXPECT_EQ(Entries(), (Strings{"load shape=false json=false", "Start shape=true json=true"}));
}

TEST_F(HostTest, EveryShapeAndConvertorIsRegisteredAfterAFailedLoadToo) {
  WriteAssembly("syntax error (");
  bool failed = false;
  HotFixManager::OnLoadFailed = [&](const std::string&) { failed = true; };
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntil([&] { return failed; }));
  engine::AppDomain& d = HotFixManager::Appdomain();
  const char* shapes[] = {"Action",
                          "Action<EventData>",
                          "Action<ScriptJson>",
                          "Action<bool>",
                          "Action<int>",
                          "Action<float>",
                          "Action<string>",
                          "Action<int,ScriptJson>",
                          "Action<Vector2>",
                          "Action<object>",
                          "Action<object,object>",
                          "Action<object,object,object>",
                          "Action<int,string>",
                          "Action<byte[]>",
                          "Action<object[]>",
                          "Action<JsonData>",
                          "Action<AsyncOperation>",
                          "Action<ILTypeInstance>",
                          "Action<VideoPlayer,string>",
                          "Action<VideoPlayer>",
                          "Func<float>",
                          "Func<bool>",
                          "Func<int,int,int>",
                          "Func<int,double>",
                          "Func<int,int,double>"};
  for (const char* name : shapes) EXPECT_NE(d.shapes().FindByName(name), nullptr) << name;
  // Beside these, the channels' command handlers cross as one shape of their own.
  EXPECT_NE(d.shapes().FindByName("Action<List<object>>"), nullptr);
  EXPECT_EQ(d.shapes().size(), std::size(shapes) + 1);
  EXPECT_EQ(d.convertors().size(), 12u);  // the eleven and the UI toolkit's float events
}

class LoadedHostTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    WriteAssembly(std::string(kRecorder) + R"lua(
calls = {}
function record(...) calls[#calls + 1] = table.concat({...}, ",") end
compare = function(a, b) record("cmp", a, b); return a - b end
getter = function() record("get"); return 2.5 end
setter = function(v) record("set", v) end
onEvent = function(e) record("event", e.Name, tostring(e.Data)) end
onJson = function(id, j) record("json", id, j.name, j.list[2]) end
)lua");
    HotFixManager::Start();
    ASSERT_TRUE(FramesUntilStarted());
    L = HotFixManager::Appdomain().state();
  }
  template <class T>
  T Callback(const char* global) {
    lua_getglobal(L, global);
    T fn = engine::LuaValue<T>::Get(L, -1);
    lua_pop(L, 1);
    return fn;
  }
  std::string Calls() {
    HotFixManager::Appdomain().DoString("__c = table.concat(calls, ';')");
    lua_getglobal(L, "__c");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  lua_State* L = nullptr;
};

TEST_F(LoadedHostTest, ConvertorsReturnAndPassValuesUnchangedCallingTheDelegateOnce) {
  auto cmp = Callback<engine::Comparison<int>>("compare");
  EXPECT_EQ(cmp(2, 9), -7);
  EXPECT_EQ(cmp(4, 4), 0);
  EXPECT_EQ(cmp(10, 3), 7);
  EXPECT_FLOAT_EQ(Callback<engine::TweenGetter<float>>("getter")(), 2.5f);
  Callback<engine::TweenSetter<float>>("setter")(0.75f);
  EXPECT_EQ(Calls(), "cmp,2,9;cmp,4,4;cmp,10,3;get;set,0.75");
}

TEST_F(LoadedHostTest, EventAndLogicJsonShapesCarryTheirValues) {
  Callback<std::function<void(EventData)>>("onEvent")(EventData("TIPS_CLOSE", "payload"));
  Callback<std::function<void(EventData)>>("onEvent")(EventData("LANGUAGE_SWITCH", std::any(3.5f)));
  Callback<std::function<void(int, ScriptJson)>>("onJson")(7, ScriptJson::Parse(R"({"name":"coin","list":[1,22]})"));
  EXPECT_EQ(Calls(), "event,TIPS_CLOSE,payload;event,LANGUAGE_SWITCH,3.5;json,7,coin,22");
}

TEST_F(LoadedHostTest, AnEventTableFromTheLogicBecomesEventData) {
  HotFixManager::Appdomain().DoString("__e = { Name = 'MUSIC_PLAY_BG', Data = 'song' }");
  lua_getglobal(L, "__e");
  EventData e = engine::LuaValue<EventData>::Get(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(e.Name, "MUSIC_PLAY_BG");
  EXPECT_EQ(std::any_cast<std::string>(e.Data), "song");
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// Every subsystem's types go into one domain without clashing.
TEST(ShellTypes, EverySubsystemRegistersIntoOneDomain) {
  engine::Engine::ResetForTests();
  engine::AppDomain domain;
  try {
    RegisterShellTypes(domain);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  engine::Engine::ResetForTests();
}

}  // namespace
}  // namespace host_test
