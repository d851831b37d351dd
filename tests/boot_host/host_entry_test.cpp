// The order of the entry calls: the hand-over frame, queued and late messages, pause and quit
// before and after the load, the resource types that load nothing, and failing entry calls.
#include "tests/boot_host/host_fixture.h"

#include <lua.hpp>

#include <functional>

#include "engine/script/script_exception.h"

namespace host_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(HostTest, EarlyMessagesFollowStartAndGameStartInArrivalOrderLateOnesGoAtOnce) {
  WriteAssembly(kRecorder, kSymbols);
  HotFixManager::SentMsg("pay", "a");
  HotFixManager::SentMsg("OnCommonMsg", R"({"k":1})");
  HotFixManager::Start();
  HotFixManager::GameStart();
  HotFixManager::SentMsg("msg", "b");
  ASSERT_TRUE(FramesUntilStarted());

  // The hand-over frame: Start, GameStart, the queue, then the late frame; Update only next frame.
  EXPECT_EQ(Entries(), (Strings{"Start", "GameStart", "Msg pay a", R"(Msg OnCommonMsg {"k":1})", "Msg msg b", "LateUpdate"}));
  EXPECT_TRUE(HotFixManager::queuedMessages().empty());
  console.clear();
  HotFixManager::SentMsg("wx_login", "c");
  EXPECT_EQ(Entries(), (Strings{"Msg wx_login c"}));
  console.clear();
  Frame();
  EXPECT_EQ(Entries(), (Strings{"Update", "LateUpdate"}));
}

// The launcher asks for the game start right after Start; asked for first, or only later, the
// entry type's GameStart still comes right after its Start, or when asked.
TEST_F(HostTest, GameStartComesRightAfterStartWhateverTheOrderOfAsking) {
  struct Case {
    const char* name;
    bool gameStartFirst;
    bool gameStartAfterLoad;
    Strings handOver;
  };
  const Case cases[] = {
      {"before Start", true, false, {"Start", "GameStart", "LateUpdate"}},
      {"after Start", false, false, {"Start", "GameStart", "LateUpdate"}},
      {"after the load", false, true, {"Start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    console.clear();
    WriteAssembly(kRecorder);
    if (c.gameStartFirst) HotFixManager::GameStart();
    HotFixManager::Start();
    if (!c.gameStartFirst && !c.gameStartAfterLoad) HotFixManager::GameStart();
    ASSERT_TRUE(FramesUntilStarted());
    EXPECT_EQ(Entries(), c.handOver);
    console.clear();
    Frame();
    // Without the game start, no frame calls reach the logic.
    EXPECT_EQ(Entries(), (c.gameStartAfterLoad ? Strings{} : Strings{"Update", "LateUpdate"}));
    if (c.gameStartAfterLoad) {
      HotFixManager::GameStart();
      EXPECT_EQ(Entries(), (Strings{"GameStart"}));
    }
  }
}

// The entry type is looked up by name the way the domain invokes it, so a logic whose tables are
// filled on first use (through __index) runs like one that defines them outright.
TEST_F(HostTest, AnEntryTypeReachedThroughMetatablesRuns) {
  const std::string methods = R"lua(
local M = {}
local function rec(s) Debug.Log("entry " .. s) end
function M.Start() rec("Start") end
function M.GameStart() rec("GameStart") end
function M.LateUpdate() rec("LateUpdate") end
function M.Update() rec("Update") end
)lua";
  struct Case {
    const char* name;
    const char* tables;
  };
  const Case cases[] = {
      {"the namespace fills Main", "HotFix_Project = setmetatable({}, {__index = function(t, k) return k == 'Main' and M or nil end})"},
      {"the globals fill the namespace", "setmetatable(_G, {__index = function(t, k) if k == 'HotFix_Project' then return { Main = M } end end})"},
      {"Main lends its methods", "HotFix_Project = { Main = setmetatable({}, {__index = M}) }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    WriteAssembly(methods + c.tables);
    bool failed = false;
    HotFixManager::OnLoadFailed = [&](const std::string&) { failed = true; };
    HotFixManager::Start();
    HotFixManager::GameStart();
    ASSERT_TRUE(FramesUntil([&] { return failed || Has("entry Start"); }));
    EXPECT_FALSE(failed);
    Frame();
    EXPECT_EQ(Entries(), (Strings{"Start", "GameStart", "LateUpdate", "Update", "LateUpdate"}));
  }
}

TEST_F(HostTest, PauseAndQuitBeforeTheLoadReachNothingAndAreNotQueued) {
  WriteAssembly(kRecorder);
  HotFixManager::Pause(true);
  HotFixManager::Quit();
  HotFixManager::Start();
  HotFixManager::Pause(false);
  HotFixManager::Quit();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_EQ(Entries(), (Strings{"Start", "GameStart", "LateUpdate"}));
  console.clear();
  HotFixManager::Pause(true);
  HotFixManager::Pause(false);
  EXPECT_EQ(Entries(), (Strings{"Pause true", "Pause false"}));
}

TEST_F(HostTest, EverySecondQuitCallsQuitAgain) {
  WriteAssembly(kRecorder);
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  console.clear();
  HotFixManager::Quit();
  HotFixManager::Quit();
  EXPECT_EQ(Entries(), (Strings{"Quit", "Quit"}));
  // The logic is not unloaded: it keeps running.
  console.clear();
  Frame();
  EXPECT_EQ(Entries(), (Strings{"Update", "LateUpdate"}));
}

TEST_F(HostTest, ResourceTypesOtherThanZeroOneAndTwoLoadNothing) {
  WriteAssembly(kRecorder);
  bool failed = false;
  HotFixManager::OnLoadFailed = [&](const std::string&) { failed = true; };
  for (int type : {3, -1, 7}) {
    AppConfig::ResouceType = type;
    HotFixManager::Start();
    HotFixManager::GameStart();
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0) << type;
  }
  HotFixManager::SentMsg("msg", "waits");
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(failed);
  EXPECT_EQ(HotFixManager::queuedMessages().size(), 1u);
}

TEST_F(HostTest, AFailingEntryMethodPassesToTheFrameAndTheNextFrameRunsAsUsual) {
  WriteAssembly(std::string(kRecorder) + R"lua(
local n = 0
function HotFix_Project.Main.Update() n = n + 1; if n == 1 then error("update broke") end; Debug.Log("entry Update") end
)lua");
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  console.clear();
  Frame();
  Frame();
  auto errors = console.texts(engine::LogType::Error);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("update broke"), std::string::npos) << errors[0];
  // The failed Update leaves that frame's LateUpdate and the next frame as they are.
  EXPECT_EQ(Entries(), (Strings{"LateUpdate", "Update", "LateUpdate"}));
}

// A message from the Android part too large for one script string fails in the host's call, as a
// failing entry method does: the logic and the interpreter's stack go on as they were.
TEST_F(HostTest, AMessageTooLargeForAScriptStringFailsAndTheLogicGoesOn) {
  WriteAssembly(kRecorder);
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  console.clear();
  lua_State* L = HotFixManager::Appdomain().state();
  const int top = lua_gettop(L);
  EXPECT_THROW(HotFixManager::SentMsg("OnCommonMsg", std::string(engine::AppDomain::kMaxBlock, '{')), std::length_error);
  EXPECT_EQ(lua_gettop(L), top);
  HotFixManager::SentMsg("pay", "1");
  Frame();
  EXPECT_EQ(Entries(), (Strings{"Msg pay 1", "Update", "LateUpdate"}));
}

// A failing entry call, with arguments or without, comes back as the script's message with its
// traceback, and leaves the interpreter's stack as it found it, however often it fails or succeeds.
TEST_F(HostTest, EntryCallsKeepTheStackBalancedAndFailuresCarryTheTraceback) {
  WriteAssembly(std::string(kRecorder) + R"lua(
local M = HotFix_Project.Main
M.fail = false
function M.Update() if M.fail then error("update broke") end end
function M.Msg(t, m) if M.fail then error("msg broke " .. t) end end
function M.Pause(p) M.fail = p end
)lua");
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  lua_State* L = HotFixManager::Appdomain().state();
  const int top = lua_gettop(L);
  for (bool fail : {false, true, false, true}) {
    SCOPED_TRACE(fail);
    HotFixManager::Pause(fail);
    for (int i = 0; i < 50; ++i) {
      struct Call {
        std::function<void()> run;
        const char* message;
      };
      for (const Call& c : {Call{HotFixManager::Update, "update broke"},
                            Call{[] { HotFixManager::SentMsg("pay", "1"); }, "msg broke pay"}}) {
        try {
          c.run();
          EXPECT_FALSE(fail);
        } catch (const engine::ScriptException& e) {
          EXPECT_TRUE(fail);
          EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
          EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos) << e.traceback();
        }
      }
      ASSERT_EQ(lua_gettop(L), top);
    }
  }
}

}  // namespace
}  // namespace host_test
