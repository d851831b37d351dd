/*
 * Runs Lua chunks against the foundation's bound types and compares what the script sees with the
 * C++ state behind them, in both directions. The chunks leave their results in Lua globals,
 * because a local would be gone when the next chunk runs. Eval then reads them back as text, so
 * numbers and booleans are compared as strings such as "1" and "true". Expected failures go
 * through ErrorOf, which turns a script exception into its message. The settings, timers, tables
 * and forms under test are static, so the fixture resets them around each test.
 */
#include "bindings_fixture.h"

#include <any>

#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/data_manager.h"
#include "foundation/event_register.h"
#include "foundation/log_utils.h"
#include "foundation/md5_utils.h"
#include "foundation/protocol_form.h"
#include "foundation/smono.h"
#include "foundation/time_manager.h"
#include "tests/web_support/loopback.h"

using bindings_test::BindingsTest;
using engine::Console;
using engine::LogType;

namespace {

// Resets the static state both before and after a test, so a test neither inherits values from an
// earlier suite nor leaves its own to a later one.
class FoundationBindingsTest : public BindingsTest {
 protected:
  void SetUp() override {
    BindingsTest::SetUp();
    AppConfig::ResetToDefaults();
    LogUtils::SetLogLevel(mLogLevel::ALL);
    TimeManager::DisposeClass();
    DataManager::ResetForTests();
    ProtocolForm::ResetForTests();
  }
  void TearDown() override {
    TimeManager::DisposeClass();
    DataManager::ResetForTests();
    ProtocolForm::ResetForTests();
    AppConfig::ResetToDefaults();
    BindingsTest::TearDown();
  }
};

TEST_F(FoundationBindingsTest, ConfigurationFieldsAreReadAndWrittenFromTheScript) {
  Run(R"(
    AppConfig.APP_NAME = "Quorvella"
    AppConfig.CHANNEL_CODE = 42
    AppConfig.IsLocalScript = true
    AppConfig.testBaseUrl = "http://127.0.0.1:1/"
  )");
  EXPECT_EQ(AppConfig::APP_NAME, "Quorvella");
  EXPECT_EQ(AppConfig::CHANNEL_CODE, 42);
  EXPECT_TRUE(AppConfig::IsLocalScript);
  EXPECT_EQ(AppConfig::testBaseUrl, "http://127.0.0.1:1/");

  AppConfig::APP_VERSION = "1.2.3";
  // With no value set, the field must read as nil in the script, not as an empty string.
  AppConfig::testBaseUrl.reset();
  EXPECT_EQ(Eval("AppConfig.APP_VERSION"), "1.2.3");
  EXPECT_EQ(Eval("AppConfig.testBaseUrl"), "nil");
  EXPECT_EQ(Eval("AppConfig.APP_PIRELMOSTAN"), "KQ003");
  EXPECT_EQ(Eval("AppConfig.PlatformName()"), "Android");
}

TEST_F(FoundationBindingsTest, WrongTypedArgumentsGiveClearScriptErrorsAndChangeNothing) {
  // Argument numbers count the receiver. A call with a colon passes the instance as #1, so the bad
  // 'soon' is #2; the call with a dot puts the number 1 where the instance belongs and fails at
  // #1. The static EventRegister functions have no receiver, so their first written argument is
  // #1.
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"AppConfig.CHANNEL_CODE = 'ten'", "bad argument #1 (integer expected, got string)"},
      {"AppConfig.CHANNEL_CODE = 1.5", "integer expected"},
      {"AppConfig.NO_SUCH_FIELD = 1", "AppConfig has no settable static member 'NO_SUCH_FIELD'"},
      {"TimeManager.Instance:SetCountDown('soon', function() end)", "bad argument #2 (number expected, got string)"},
      {"TimeManager.Instance:SetCountDown(1, 5)", "function expected"},
      {"TimeManager.Instance.SetCountDown(1, function() end)", "bad argument #1"},
      {"EventRegister.AddEventListoner('E', 'not a function')", "bad argument #2 (function expected, got string)"},
      {"EventRegister.AddEventListoner(nil, function() end)", "bad argument #1 (string expected, got nil)"},
      {"DataManager.Instance:UpdateConfig({}, '{}')", "bad argument #2 (string expected, got table)"},
      {"Tools.FileManager.SaveAllLines('/x', {1, 2})", "sequence of strings expected"},
  };
  // Only a part of each message is compared. The chunk runs a second time only if the expectation
  // fails, to print the full text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_NE(ErrorOf(c.code).find(c.message), std::string::npos) << ErrorOf(c.code);
  }
  // Starts from the default again, so the value compared afterwards can only differ if the refused
  // assignment wrote something.
  AppConfig::ResetToDefaults();
  const int32_t channel = AppConfig::CHANNEL_CODE;
  ErrorOf("AppConfig.CHANNEL_CODE = 'ten'");
  EXPECT_EQ(AppConfig::CHANNEL_CODE, channel);
  // The refused registration for 'E' in the table above must not have left a listener behind.
  EXPECT_EQ(EventRegister::ListonerCount("E"), 0u);
}

TEST_F(FoundationBindingsTest, LogLinesFromTheScriptReachTheConsoleAtTheirLevel) {
  Console::Capture cap;
  Run(R"(
    LogUtils.Debug("start", 7, true, 2.5, nil, "end")
    LogUtils.Warning("careful")
    LogUtils.Log("plain")
  )");
  // Arguments are joined by tabs. The boolean prints as "True" and nil as empty text, which is why
  // two tabs stand before "end".
  EXPECT_EQ(cap.texts(LogType::Log), (std::vector<std::string>{"start\t7\tTrue\t2.5\t\tend", "plain"}));
  EXPECT_EQ(cap.texts(LogType::Warning), (std::vector<std::string>{"careful"}));

  cap.clear();
  Run("LogUtils.SetLogLevel(mLogLevel.WARN); LogUtils.Debug('hidden'); LogUtils.Error('bad', 1)");
  EXPECT_EQ(LogUtils::GetLogLevel(), mLogLevel::WARN);
  auto errors = cap.texts(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  // An error line goes on after its message, so only the beginning up to the line break is
  // compared.
  EXPECT_EQ(errors[0].rfind("bad\t1\n", 0), 0u) << errors[0];
  EXPECT_TRUE(cap.texts(LogType::Log).empty());
  LogUtils::SetLogLevel(mLogLevel::ALL);
}

TEST_F(FoundationBindingsTest, TimerRegisteredFromTheScriptFiresItsHandlersUnderTheManualClock) {
  // The second timer is removed before the clock moves; if it still ran at one second, its handler
  // would raise an error.
  Run(R"(
    done, beats = 0, {}
    local tm = TimeManager.Instance
    id = tm:SetCountDown(2, function() done = done + 1 end, function(left) beats[#beats + 1] = left end)
    gone = tm:SetCountDown(1, function() error("a removed timer ran") end)
    tm:RemoveTime(gone)
  )");
  // Time moves only here, so the test does not depend on real time. The ticks fall at 1.0, 2.5 and
  // 5.5 seconds: the two-second timer is still waiting at the first, fires at the second and must
  // stay quiet at the third.
  auto tick = [](double seconds) {
    engine::Time::AdvanceManual(seconds);
    TimeManager::Tick();
  };
  tick(1.0);
  EXPECT_EQ(Eval("done"), "0");
  tick(1.5);
  EXPECT_EQ(Eval("done"), "1");
  // Asks only for at least one progress call, leaving open how many there are.
  EXPECT_NE(Eval("#beats"), "0");
  tick(3.0);
  EXPECT_EQ(Eval("done"), "1");  // one-shot
  EXPECT_EQ(Eval("type(id)"), "string");
}

TEST_F(FoundationBindingsTest, ScriptListenersReceiveDispatchesFromBothSides) {
  Run(R"(
    got = {}
    function onEvent(e) got[#got + 1] = e.Name .. "=" .. tostring(e.Data) end
    EventRegister.AddEventListoner("SCORE", onEvent)
  )");
  EXPECT_EQ(EventRegister::ListonerCount("SCORE"), 1u);

  // A string, a number and no data at all; the last must reach the script's listener as nil.
  EventRegister::Dispatch("SCORE", std::string("hi"));
  EventRegister::Dispatch("SCORE", std::any(12));
  EventRegister::Dispatch("SCORE");

  std::any seen;
  // The pair of this and "cpp" identifies the listener, so the removal further down can name it
  // without having the function.
  EventRegister::AddEventListoner("TO_CPP", EventCallback::Keyed(this, "cpp", [&](EventData& e) { seen = e.Data; }));
  Run("EventRegister.Dispatch('SCORE', 2.5); EventRegister.Dispatch('TO_CPP', 9)");
  ASSERT_TRUE(seen.has_value());
  // any_cast demands the exact type, so this also checks that a whole number from Lua arrives as
  // int, not as a wider integer or a double.
  EXPECT_EQ(std::any_cast<int>(seen), 9);
  // Dispatch also takes one table with Name and Data in place of two arguments.
  Run("EventRegister.Dispatch({Name = 'TO_CPP', Data = 'text'})");
  EXPECT_EQ(std::any_cast<std::string>(seen), "text");

  // The entries stand in the order of the dispatches, with the one from the script last. The
  // TO_CPP events are missing because onEvent listens to SCORE alone.
  EXPECT_EQ(Eval("table.concat(got, ',')"), "SCORE=hi,SCORE=12,SCORE=nil,SCORE=2.5");
  Run("EventRegister.RemoveEventListoner('SCORE', function() end)");  // another function: stays
  EXPECT_EQ(EventRegister::ListonerCount("SCORE"), 1u);
  Run("EventRegister.RemoveEventListoner('SCORE', onEvent)");
  EXPECT_EQ(EventRegister::ListonerCount("SCORE"), 0u);
  // Added twice, a function is called twice and removed one at a time, as compiled listeners.
  Run("got = {}; EventRegister.AddEventListoner('SCORE', onEvent); EventRegister.AddEventListoner('SCORE', onEvent)");
  EventRegister::Dispatch("SCORE", std::string("x"));
  EXPECT_EQ(Eval("#got"), "2");
  Run("EventRegister.RemoveEventListoner('SCORE', onEvent)");
  EXPECT_EQ(EventRegister::ListonerCount("SCORE"), 1u);
  Run("EventRegister.RemoveEventListoner('SCORE', onEvent)");
  EXPECT_EQ(EventRegister::ListonerCount("SCORE"), 0u);
  EventRegister::RemoveEventListoner("TO_CPP", EventCallback::Keyed(this, "cpp", nullptr));

  // A listener its script left registered is silent once the domain has closed.
  Run("EventRegister.AddEventListoner('LEFT', onEvent)");
  // Closes the script domain while the C++ side still holds the registration. The count stays at
  // 1, so the late dispatch does meet this listener and must get past it without calling into the
  // closed Lua state.
  domain.reset();
  EXPECT_NO_THROW(EventRegister::Dispatch("LEFT", std::string("late")));
  EXPECT_EQ(EventRegister::ListonerCount("LEFT"), 1u);
}

TEST_F(FoundationBindingsTest, DataTablesLoadedFromJsonTextAreReadFromTheScript) {
  // JSON object keys are text, yet the script finds the rows under the integers 10 and -3. Arrays
  // become Lua sequences counted from 1, and the empty one has length 0.
  Run(R"(
    local dm = DataManager.Instance
    dm:UpdateConfig('{"1": {"10": [1, "a", {"k": true}], "-3": []}}', '{"7": "S-U-[I-F]-B"}')
    dm:UpdateLocalized("zh", '{"5": "hello"}')
    local t = dm:GetForm(1)
    row, word, flag, empty = t[10][1], t[10][2], t[10][3].k, #t[-3]
    text, has = dm:GetLocalized("zh")[5], dm:HasLocalized("zh")
    form, noForm = ProtocolForm.GetForm(7), ProtocolForm.GetForm(8)
  )");
  EXPECT_EQ(Eval("row"), "1");
  EXPECT_EQ(Eval("word"), "a");
  EXPECT_EQ(Eval("flag"), "true");
  EXPECT_EQ(Eval("empty"), "0");
  EXPECT_EQ(Eval("text"), "hello");
  EXPECT_EQ(Eval("has"), "true");
  // A bracketed group in the form's text becomes a nested group: "S-U-[I-F]-B" holds four parts,
  // the third of them a pair.
  EXPECT_EQ(Eval("form"), "(S, U, (I, F), B)");
  EXPECT_EQ(Eval("noForm"), "nil");
  // The same cell seen from C++, where columns count from 0: index 1 here is t[10][2] in the
  // script.
  EXPECT_EQ(DataManager::Instance().GetForm(1)->at(10)[1], "a");
  // A table that is not there is the C++ side's failure, as a script error.
  EXPECT_NE(ErrorOf("DataManager.Instance:GetForm(3)"), "");
}

TEST_F(FoundationBindingsTest, UsageLogFieldsAndHelpersReachTheSingleton) {
  // The fixture does not reset this singleton, so the test does it itself at both ends.
  DataLogManagerForCore::ResetForTests();
  Run(R"(
    local log = DataLogManagerForCore.Ins
    log.ServerAdress = "http://127.0.0.1:1/log"
    locked = log.IsLock
    stamp = DataLogManagerForCore.GetTimeStamp()
  )");
  EXPECT_EQ(DataLogManagerForCore::Ins()->ServerAdress, "http://127.0.0.1:1/log");
  // Compared with the singleton's current value, so the test does not depend on what the lock's
  // default is.
  EXPECT_EQ(Eval("locked"), DataLogManagerForCore::Ins()->IsLock() ? "true" : "false");
  EXPECT_EQ(Eval("type(stamp)"), "string");
  EXPECT_NE(ErrorOf("DataLogManagerForCore.Ins:SendMsmImme(9, {})").find("no usage record kind 9"), std::string::npos);
  DataLogManagerForCore::ResetForTests();
}

TEST_F(FoundationBindingsTest, FileAndStringHelpersWorkOnRealFiles) {
  loopback::TempFolder dir;
  std::string path = dir.file("sub/a.txt");
  // Long brackets keep Lua from reading escape sequences in the path.
  Run("path = [[" + path + "]]");
  Run(R"(
    local F = Tools.FileManager
    F.SaveAllLines(path, {"one", "two"})
    lines = F.ReadAllLines(path)
    exists = F.IsFileExists(path)
    ex = Tools.FilePathHelper.GetExName(path)
    parts = StringTools.Split("a,b,,c", ",")
    formatted = StringTools.Format("{0}-{1}", "x", 3)
    newer = StringTools.isNeedUpdata("1.2.10", "1.2.9")
    local m = StringTools.Instance.GetFirstMatchStruct("key=42", [[(\w+)=(\d+)]])
    match = m.Value .. "|" .. m.Groups[3].Value .. "@" .. m.Groups[3].Index
  )");
  EXPECT_EQ(Eval("#lines .. lines[1] .. lines[2]"), "2onetwo");
  EXPECT_EQ(Eval("exists"), "true");
  EXPECT_EQ(Eval("ex"), "txt");
  // The empty piece between the two commas is kept, so the script gets four parts.
  EXPECT_EQ(Eval("table.concat(parts, '|')"), "a|b||c");
  EXPECT_EQ(Eval("formatted"), "x-3");
  // The parts must be compared as numbers: 10 is above 9, whereas plain text order would put
  // "1.2.10" before "1.2.9".
  EXPECT_EQ(Eval("newer"), "true");
  // Groups counts from 1 in the script and begins with the whole match, so Groups[3] is the second
  // capture, "42". Its Index stays counted from 0: "key=" fills 0 to 3, which puts the number at
  // 4.
  EXPECT_EQ(Eval("match"), "key=42|42@4");
  // Reads just the first three characters, so the check does not depend on how lines are ended.
  EXPECT_EQ(loopback::ReadAll(path).substr(0, 3), "one");
}

}  // namespace

namespace {

TEST_F(FoundationBindingsTest, HookComponentsCallTheScriptFunctionsSetOnThem) {
  engine::GameObject* go = engine::GameObject::Create("Hooked");
  auto* clip = go->AddComponent<SMonoForAnimationClip>();
  lua_State* L = domain->state();
  // The component is created in C++, so it is handed to the script as a global before the chunk
  // uses it.
  engine::LuaValue<SMonoForAnimationClip*>::Push(L, clip);
  lua_setglobal(L, "clip");
  Run(R"(
    events = {}
    clip.OnMonoDisable = function() events[#events + 1] = "disabled" end
    clip.OnACEventInt = function(i) events[#events + 1] = "int " .. i end
    clip.OnACEventStr = function(s) events[#events + 1] = "str " .. tostring(s) end
    clip.gameObject:SetActive(false)
    clip:OnEventInt(5)
  )");
  // An absent string must arrive as nil, which the handler's tostring turns into "nil".
  clip->OnEventStr(std::nullopt);
  clip->OnEventStr(std::string("walk"));
  // "disabled" comes first because SetActive(false) calls its hook before it returns. The later
  // events show that the hooks still answer on an inactive object.
  EXPECT_EQ(Eval("table.concat(events, ',')"), "disabled,int 5,str nil,str walk");
  Run("clip.OnACEventStr = nil");
  // Assigning nil in the script must leave the C++ callable empty, not wrapping a nil that would
  // fail when called.
  EXPECT_FALSE(static_cast<bool>(clip->OnACEventStr));
  EXPECT_EQ(Eval("Md5Utils.GetMD5('abc')"), Md5Utils::GetMD5("abc"));
}

}  // namespace
