/*
 * Runs scripts against the live scene and checks the outcome from both sides: object handles,
 * components, preferences, routines, tasks and JSON. Scripts leave their results in globals, which
 * the tests read back as text through Global and Eval. Time moves only when a test calls
 * Engine::Step, so waits are measured in steps and a routine makes no progress between them. An
 * error inside a routine has no caller to catch it, so those tests open a console capture first
 * and count the reported lines.
 */
#include "script_fixture.h"

#include "engine/script/script_routine.h"

using script_test::ScriptTest;

namespace {

TEST_F(ScriptTest, HandlesToDestroyedObjectsReadAsNil) {
  engine::GameObject::Create("Launcher");
  Run(R"(
    go = GameObject.Find("Launcher")
    same = GameObject.Find("Launcher") == go
    name = go.name
    child = GameObject.Create("UI_LOGO", go.transform)
    path = GameObject.Find("Launcher/UI_LOGO") == child
    comp = child.transform
    Object.Destroy(go)
  )");
  // Two lookups of one object compare equal in the script.
  EXPECT_EQ(Global("same"), "true");
  EXPECT_EQ(Global("name"), "Launcher");
  EXPECT_EQ(Global("path"), "true");
  // Destroy has been called, but the object lives on until the next step.
  EXPECT_EQ(Eval("isnil(go)"), "false");
  // The destruction happens in this step and takes the child and its transform along, so all three
  // handles turn nil together.
  engine::Engine::Step(0.016f);
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"isnil(go)", "true"},        {"isnil(child)", "true"},      {"isnil(comp)", "true"},
      {"go.name", "nil"},           {"go.transform", "nil"},       {"go.SetActive", "nil"},
      {"comp.gameObject", "nil"},   {"tostring(go)", "null"},      {"GameObject.Find('Launcher')", "nil"},
      {"isnil(nil)", "true"},       {"isnil(GameObject)", "false"},
  };
  for (auto& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
  // A method taken before the destruction fails cleanly; a dead handle passes to C++ as null.
  Run("f = GameObject.Find; ok, msg = pcall(function() return child.transform:Find('x') end)");
  // By now child.transform reads as nil, so calling Find on it raises the error that pcall turns
  // into false.
  EXPECT_EQ(Global("ok"), "false");
  Run("ok2, msg2 = pcall(GameObject.Create, 'Again', child)");
  EXPECT_EQ(Global("ok2"), "true");  // a null parent: a scene root
  EXPECT_NE(engine::GameObject::Find("Again"), nullptr);
}

TEST_F(ScriptTest, TheSceneApiReachesObjectsComponentsTransformsAndTemplates) {
  // The template is registered as a factory; Instantiate then makes a copy, which is where the
  // "(Clone)" suffix comes from.
  engine::Resources::Register("UI/Card", [] { return engine::GameObject::Create("Card"); });
  Run(R"(
    root = GameObject.Create("Root")
    root.transform.localPosition = {x = 1, y = 2, z = 3}
    pos = root.transform.localPosition
    card = GameObject.Instantiate(Resources.Load("UI/Card"), root.transform)
    cardName = card.name
    parentOk = card.transform.parent == root.transform
    count = root.transform.childCount
    root:SetActive(false)
    active = tostring(card.activeInHierarchy) .. "/" .. tostring(card.activeSelf)
    card.name = "Renamed"
    missing = root:GetComponent("NoSuchType")
    PlayerPrefs.SetInt("privacy", 7)
    pref = PlayerPrefs.GetInt("privacy") + PlayerPrefs.GetInt("absent", 5)
    has = PlayerPrefs.HasKey("privacy")
    Time.timeScale = 0.5
    scale = Time.timeScale
    key = KeyCode.Home
  )");
  // The script wrote integers, but the components come back as floats, hence the ".0".
  EXPECT_EQ(Eval("pos.x .. ',' .. pos.y .. ',' .. pos.z"), "1.0,2.0,3.0");
  EXPECT_EQ(Global("cardName"), "Card(Clone)");
  EXPECT_EQ(Global("parentOk"), "true");
  // Only the clone hangs below Root; the loaded template does not count as a child.
  EXPECT_EQ(Global("count"), "1");
  // Switching off the parent changes activeInHierarchy of the card but leaves its own activeSelf
  // flag alone.
  EXPECT_EQ(Global("active"), "false/true");
  EXPECT_NE(engine::GameObject::Create("x")->transform(), nullptr);
  EXPECT_EQ(Global("missing"), "nil");
  // 7 is the stored value and 5 the default given for the absent key.
  EXPECT_EQ(Global("pref"), "12");
  EXPECT_EQ(Global("has"), "true");
  EXPECT_EQ(Global("scale"), "0.5");
  EXPECT_EQ(Global("key"), "278");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  // Clears the stored preference so that it can't reach later tests.
  engine::PlayerPrefs::DeleteAll();
  // Wrong kinds fail as script errors naming the argument.
  EXPECT_NE(Eval("select(2, pcall(PlayerPrefs.SetInt, 'k', 'v'))").find("bad argument #2 (integer expected, got string)"),
            std::string::npos);
  EXPECT_NE(Eval("select(2, pcall(function() root.nosuch = 1 end))").find("has no settable member 'nosuch'"),
            std::string::npos);
}

// A host for routines in the tests.
class Host : public engine::Component {};

TEST_F(ScriptTest, AScriptCoroutineRunsAsAnEngineRoutineUnderTheManualClock) {
  engine::GameObject* go = engine::GameObject::Create("Host");
  auto* host = go->AddComponent<Host>();
  engine::Engine::Step(0.1f);
  lua_State* L = domain->state();
  // The three yields cover the kinds of wait: nothing waits for a step, a number waits that many
  // seconds, and a function is polled until it returns true.
  Run(R"(
    log = {}
    ready = false
    steps = function()
      log[#log + 1] = "start"
      coroutine.yield()
      log[#log + 1] = "frame"
      coroutine.yield(1.0)
      log[#log + 1] = "seconds"
      coroutine.yield(function() return ready end)
      log[#log + 1] = "until"
    end
  )");
  lua_getglobal(L, "steps");
  // FromStack leaves the value in place, so the caller pops it; the reference keeps the function
  // usable after that.
  engine::ScriptRef fn = engine::ScriptRef::FromStack(L, -1);
  lua_pop(L, 1);
  host->StartRoutine(engine::RunScriptRoutine(fn));
  auto logText = [&] { return Eval("table.concat(log, ',')"); };
  // The routine runs up to its first yield inside StartRoutine, before any step.
  EXPECT_EQ(logText(), "start");
  engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "start,frame");
  for (int i = 0; i < 5; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "start,frame");  // 0.5 s of the 1 s wait
  // Six more steps make 1.1 s in all; the spare step absorbs rounding in the summed 0.1f values.
  for (int i = 0; i < 6; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "start,frame,seconds");
  engine::Engine::Step(0.1f);
  engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "start,frame,seconds");
  Run("ready = true");
  // Setting `ready` does nothing by itself; the predicate is looked at again during a step.
  engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "start,frame,seconds,until");
}

// Components by type name below an object: depth first, inactive children only when asked for.
TEST_F(ScriptTest, ComponentsAreFoundInChildrenByTypeName) {
  // Registration ties the class to the name by which scripts look it up.
  engine::ComponentTypes::Register<Host>("Host");
  auto* root = engine::GameObject::Create("Root");
  auto* hidden = engine::GameObject::Create("Hidden", root->transform());
  hidden->AddComponent<Host>();
  hidden->SetActive(false);
  engine::Engine::Step(0.1f);
  Run(R"(
    root = GameObject.Find("Root")
    none = root:GetComponentInChildren("Host") == nil
    found = root:GetComponentInChildren("Host", true) ~= nil
  )");
  EXPECT_EQ(Global("none"), "true");
  EXPECT_EQ(Global("found"), "true");
  // Hidden was created first and has a Host too, so the default search must pass over it and go
  // two levels down to Deep.
  auto* shown = engine::GameObject::Create("Shown", root->transform());
  auto* deep = engine::GameObject::Create("Deep", shown->transform());
  engine::Component* host = deep->AddComponent<Host>();
  Run("same = root:GetComponentInChildren('Host') == root.transform:Find('Shown/Deep').gameObject:GetComponent('Host')");
  EXPECT_EQ(Global("same"), "true");
  EXPECT_NE(host, nullptr);
}

TEST_F(ScriptTest, TheLogicStartsCoroutinesOnComponentsAndAwaitsTasks) {
  engine::GameObject::Create("Host")->AddComponent<Host>();
  engine::ComponentTypes::Register<Host>("Host");
  engine::Engine::Step(0.1f);
  engine::Console::Capture capture;
  // Values after the function are passed to it as arguments, so the first task returns 21 * 2 =
  // 42. The second fails after a yield, yet the routine waiting for it still resumes and finds the
  // failure in `error`.
  Run(R"(
    host = GameObject.Find("Host"):GetComponent("Host")
    out = {}
    host:StartCoroutine(function()
      local t = Task.Run(function(a) coroutine.yield(0.25); return a * 2 end, 21)
      coroutine.yield(t)
      out[#out + 1] = tostring(t.isDone) .. ":" .. tostring(t.result)
      local bad = Task.Run(function() coroutine.yield(); error("task broke") end)
      coroutine.yield(bad)
      out[#out + 1] = tostring(bad.isDone) .. ":" .. tostring(bad.error ~= nil)
      error("routine broke")
    end)
  )");
  // One second in all: the 0.25 s wait takes three of these steps, and the rest leave room for the
  // second task and the routine's own error.
  for (int i = 0; i < 10; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(Eval("table.concat(out, ',')"), "true:42,true:true");
  int errors = 0;
  for (auto& line : capture.texts(engine::LogType::Error)) {
    if (line.find("task broke") != std::string::npos || line.find("routine broke") != std::string::npos) ++errors;
  }
  // One line for the task and one for the routine: each failure is reported exactly once.
  EXPECT_EQ(errors, 2);
  // A task C++ routines can wait for.
  lua_State* L = domain->state();
  Run("f = function() coroutine.yield(); return 'done' end");
  lua_getglobal(L, "f");
  auto task = engine::ScriptTask::Run(engine::ScriptRef::FromStack(L, -1));
  lua_pop(L, 1);
  // The function yields before returning, so the task can't be done until the engine steps.
  EXPECT_FALSE(task->isDone());
  engine::Engine::Step(0.1f);
  engine::Engine::Step(0.1f);
  ASSERT_TRUE(task->isDone());
  EXPECT_EQ(std::get<std::string>(task->result()), "done");
}

TEST_F(ScriptTest, JsonTextRoundTripsThroughScriptTablesInKeyOrder) {
  // The keys z, a, m, e are deliberately unsorted to show that the parsed order is kept. The null
  // must hold its place in the array, {} and [] must stay distinct, and 9007199254740993 is 2^53 +
  // 1, which a double would round to ...992.
  const char* cases[] = {
      R"({"z":1,"a":[1,2.5,"x",null,true],"m":{"k":{}},"e":[]})",
      R"([])",
      R"({"big":9007199254740993,"neg":-4})",
  };
  for (const char* text : cases) {
    // The level-two long bracket lets the JSON contain quotes and closing brackets without
    // escaping.
    Run(std::string("t = JsonMapper.ToObject([==[") + text + "]==])");
    EXPECT_EQ(Eval("JsonMapper.ToJson(t)"), text);
  }
  EXPECT_EQ(Eval("JsonMapper.ToObject('{\"a\":{\"b\":3}}').a.b"), "3");
  // A table built in the script has no parsed order, so its keys come out sorted as text, with the
  // integer 3 written as "3".
  EXPECT_EQ(Eval("JsonMapper.ToJson({b = 1, a = 'x', [3] = true})"), R"({"3":true,"a":"x","b":1})");
  EXPECT_EQ(Eval("pcall(JsonMapper.ToObject, '{bad')"), "false");
  EXPECT_EQ(Eval("pcall(JsonMapper.ToJson, {f = print})"), "false");
  Run("cyc = {}; cyc.self = cyc");
  // A table that contains itself has to fail instead of recursing without end.
  EXPECT_EQ(Eval("pcall(JsonMapper.ToJson, cyc)"), "false");
}

}  // namespace

TEST_F(ScriptTest, ARoutineOfTheMainThreadOrARunningCoroutineFailsWithoutHarmingTheDomain) {
  engine::Console::Capture capture;
  // The first StartCoroutine is handed the thread executing this chunk, the second a coroutine
  // that is running at that moment; neither can be resumed by the engine. Afterwards `co` is
  // resumed by hand, once to its yield and once to its end.
  Run(R"(
    host = GameObject.Create("Host", nil).transform
    host:StartCoroutine(coroutine.running())
    co = coroutine.create(function()
      host:StartCoroutine(coroutine.running())
      coroutine.yield()
      resumed = true
    end)
    first = coroutine.resume(co)
    second = coroutine.resume(co)
  )");
  engine::Engine::Step(0.1f);
  // Both refusals are reported, and the main thread and the coroutine carry on as before.
  int refused = 0;
  for (auto& line : capture.texts(engine::LogType::Error))
    if (line.find("cannot be resumed") != std::string::npos) ++refused;
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(Eval("tostring(first) .. tostring(second) .. tostring(resumed)"), "truetruetrue");
  // Dead here means that it ran to its normal end, since both resumes returned true.
  EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
  Run("for i = 1, 3 do host:StartCoroutine(function() coroutine.yield() end) end");
  EXPECT_EQ(Eval("1 + 1"), "2");
}

TEST_F(ScriptTest, AWaitOfSecondsThatIsNotANumberEndsTheRoutineWithAnError) {
  engine::Console::Capture capture;
  // 0 / 0 is NaN in Lua, a wait that could never be compared with the clock. The negative wait is
  // already over, and the huge one is valid but far longer than the 0.5 s stepped below.
  Run(R"(
    host = GameObject.Create("Host", nil).transform
    out = {}
    host:StartCoroutine(function() coroutine.yield(0 / 0); out[#out + 1] = "nan" end)
    host:StartCoroutine(function() coroutine.yield(-1e300); out[#out + 1] = "negative" end)
    host:StartCoroutine(function() coroutine.yield(1e300); out[#out + 1] = "huge" end)
  )");
  for (int i = 0; i < 5; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(Eval("table.concat(out, ',')"), "negative");
  int refused = 0;
  for (auto& line : capture.texts(engine::LogType::Error))
    if (line.find("not a number") != std::string::npos) ++refused;
  // Only the NaN wait is reported; the huge one simply keeps waiting.
  EXPECT_EQ(refused, 1);
}
