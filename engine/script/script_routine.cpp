#include "engine/script/script_routine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"
#include "engine/script/lua_call.h"
#include "engine/script/script_exception.h"

namespace engine {

namespace {

constexpr const char* kOperationMeta = "engine.AsyncOperation";

// What one resumption of a script coroutine asks for.
struct Step {
  enum Kind { Done, Frame, Seconds, Until, Operation } kind = Done;
  float seconds = 0;
  ScriptRef condition;
  std::shared_ptr<AsyncOperation> op;
  ScriptValue result;
};

// A coroutine and the arguments of its first resumption.
struct Coroutine {
  ScriptRef thread;
  int pendingArgs = 0;
};

// Makes a coroutine from the value at `index` (a function, or a coroutine not yet finished) and,
// for a function, the `nargs` values above it as its arguments.
Coroutine MakeCoroutine(lua_State* L, int index, int nargs) {
  index = lua_absindex(L, index);
  if (lua_isthread(L, index)) return {ScriptRef::FromStack(L, index), 0};
  if (!lua_isfunction(L, index)) script_detail::BadArgument(L, index, "function or coroutine");
  script_detail::CheckStack(L, nargs + 2);
  lua_State* co = lua_newthread(L);
  Coroutine c{ScriptRef::FromStack(L, -1), nargs};
  lua_pop(L, 1);
  lua_pushvalue(L, index);
  lua_xmove(L, co, 1);
  for (int i = 1; i <= nargs; ++i) lua_pushvalue(L, index + i);
  lua_xmove(L, co, nargs);
  return c;
}

std::shared_ptr<AsyncOperation>* ToOperationBox(lua_State* L, int index) {
  return static_cast<std::shared_ptr<AsyncOperation>*>(luaL_testudata(L, index, kOperationMeta));
}

// Whether `co` waits to be resumed: suspended at a yield or not yet started. Never the main thread,
// nor a coroutine that is running or resuming another (resuming one of those would fail, and the
// reset after the failure would tear down a live call stack), nor one that has finished.
bool Resumable(lua_State* L, lua_State* co) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
  bool main = lua_tothread(L, -1) == co;
  lua_pop(L, 1);
  if (main) return false;
  if (lua_status(co) == LUA_YIELD) return true;
  lua_Debug ar;
  return lua_status(co) == LUA_OK && !lua_getstack(co, 0, &ar) && lua_gettop(co) > 0;
}

Step Resume(Coroutine& c) {
  lua_State* L = c.thread.state();
  if (!L) throw std::runtime_error("the script domain of this routine has closed");
  c.thread.Push(L);
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);  // the reference keeps the coroutine alive
  if (!Resumable(L, co))
    throw std::invalid_argument("a script routine's coroutine is running, finished or the main thread; it cannot be resumed");
  int nres = 0;
  int status = lua_resume(co, L, std::exchange(c.pendingArgs, 0), &nres);
  Step step;
  if (status == LUA_OK) {
    if (nres > 0) step.result = script_detail::ToValue(co, -nres);
    lua_pop(co, nres);
    return step;
  }
  if (status != LUA_YIELD) {
    const char* msg = lua_tostring(co, -1);
    luaL_traceback(L, co, msg ? msg : "(error object is not a string)", 0);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_resetthread(co);
    script_detail::ThrowScriptError(text);
  }
  int v = lua_gettop(co) - nres + 1;
  if (nres == 0 || lua_isnil(co, v)) {
    step.kind = Step::Frame;
  } else if (lua_type(co, v) == LUA_TNUMBER) {
    // A wait that is not a number would never end; one beyond float range waits as long as one can.
    double seconds = lua_tonumber(co, v);
    if (std::isnan(seconds)) {
      lua_pop(co, nres);
      throw std::invalid_argument("a script routine yielded a wait of seconds that is not a number");
    }
    step.kind = Step::Seconds;
    step.seconds = static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(FLT_MAX)));
  } else if (lua_isfunction(co, v)) {
    step.kind = Step::Until;
    step.condition = ScriptRef::FromStack(co, v);
  } else if (auto* op = ToOperationBox(co, v)) {
    step.kind = Step::Operation;
    step.op = *op;
  } else {
    std::string kind = luaL_typename(co, v);
    lua_pop(co, nres);
    throw std::invalid_argument("a script routine yielded a " + kind +
                                "; it yields nothing, seconds, a condition function or an operation");
  }
  lua_pop(co, nres);
  return step;
}

bool Holds(const ScriptRef& condition) {
  lua_State* L = condition.state();
  if (!L) throw std::runtime_error("the script domain of this routine has closed");
  condition.Push(L);
  script_detail::ProtectedCall(L, 0, 1);
  bool b = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return b;
}

// Runs a coroutine to its end; the last step holds its result.
Routine Drive(std::shared_ptr<Coroutine> c, std::shared_ptr<Step> last) {
  // An if-chain with named waits: GCC 12 mishandles temporaries awaited inside a switch.
  for (;;) {
    *last = Resume(*c);
    if (last->kind == Step::Done) co_return;
    if (last->kind == Step::Frame) {
      co_await NextFrame{};
    } else if (last->kind == Step::Seconds) {
      co_await WaitForSeconds{last->seconds};
    } else if (last->kind == Step::Until) {
      WaitUntil until{[cond = last->condition] { return Holds(cond); }};
      co_await std::move(until);
    } else {
      std::shared_ptr<AsyncOperation> op = last->op;
      co_await std::move(op);
    }
  }
}

class ScriptTaskHost : public Component {};

Component* TaskHost() {
  static Ref<Component> host;
  if (!host) {
    GameObject* go = GameObject::Create("ScriptTasks");
    DontDestroyOnLoad(go);
    host = go->AddComponent<ScriptTaskHost>();
  }
  return host.get();
}

int OperationIndex(lua_State* L) {
  auto& op = *static_cast<std::shared_ptr<AsyncOperation>*>(lua_touserdata(L, 1));
  std::string key = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  auto* task = dynamic_cast<ScriptTask*>(op.get());
  if (key == "isDone") lua_pushboolean(L, op->isDone());
  else if (key == "progress") lua_pushnumber(L, op->progress());
  else if (key == "result" && task) script_detail::PushValue(L, task->result());
  else if (key == "error" && task && task->failed()) lua_pushlstring(L, task->error().data(), task->error().size());
  else lua_pushnil(L);
  return 1;
}

int OperationGc(lua_State* L) {
  using Ptr = std::shared_ptr<AsyncOperation>;
  static_cast<Ptr*>(lua_touserdata(L, 1))->~Ptr();
  return 0;
}

}  // namespace

struct ScriptTaskRunner {
  static Routine Run(std::shared_ptr<ScriptTask> task, std::shared_ptr<Coroutine> c) {
    auto last = std::make_shared<Step>();
    std::exception_ptr failure;
    try {
      co_await Drive(c, last);
    } catch (const ScriptException& e) {
      task->error_ = std::string(e.what()) + (e.traceback().empty() ? "" : "\n" + e.traceback());
      failure = std::current_exception();
    } catch (const std::exception& e) {
      task->error_ = e.what();
      failure = std::current_exception();
    }
    task->done_ = true;
    task->failed_ = failure != nullptr;
    if (failure) std::rethrow_exception(failure);
    task->result_ = last->result;
  }
  static std::shared_ptr<ScriptTask> Start(std::shared_ptr<Coroutine> c) {
    auto task = std::make_shared<ScriptTask>();
    TaskHost()->StartRoutine(Run(task, std::move(c)));
    return task;
  }
};

namespace {
// Task.Run(fn, ...): the function as a task; returns the task.
int TaskRun(lua_State* L) {
  int nargs = lua_gettop(L) - 1;
  script_detail::PushOperation(L, ScriptTaskRunner::Start(std::make_shared<Coroutine>(MakeCoroutine(L, 1, nargs))));
  return 1;
}
}  // namespace

std::shared_ptr<ScriptTask> ScriptTask::Run(const ScriptRef& function, const std::vector<ScriptValue>& args) {
  lua_State* L = function.state();
  if (!L) throw std::runtime_error("the script domain of this task has closed");
  script_detail::CheckStack(L, static_cast<int>(args.size()) + 2);
  function.Push(L);
  for (auto& a : args) script_detail::PushValue(L, a);
  auto c = std::make_shared<Coroutine>(MakeCoroutine(L, -1 - static_cast<int>(args.size()), static_cast<int>(args.size())));
  lua_pop(L, 1 + static_cast<int>(args.size()));
  return ScriptTaskRunner::Start(std::move(c));
}

Routine RunScriptRoutine(ScriptRef ref) {
  lua_State* L = ref.state();
  if (!L) throw std::runtime_error("the script domain of this routine has closed");
  ref.Push(L);
  auto c = std::make_shared<Coroutine>(MakeCoroutine(L, -1, 0));
  lua_pop(L, 1);
  return Drive(c, std::make_shared<Step>());
}

namespace script_detail {

void PushOperation(lua_State* L, std::shared_ptr<AsyncOperation> op) {
  if (!op) {
    lua_pushnil(L);
    return;
  }
  CheckStack(L, 3);
  void* mem = lua_newuserdatauv(L, sizeof(std::shared_ptr<AsyncOperation>), 0);
  new (mem) std::shared_ptr<AsyncOperation>(std::move(op));
  luaL_setmetatable(L, kOperationMeta);
}

std::shared_ptr<AsyncOperation> ToOperation(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return nullptr;
  auto* op = ToOperationBox(L, index);
  if (!op) BadArgument(L, index, "asynchronous operation");
  return *op;
}

Routine ToRoutine(lua_State* L, int index) {
  auto c = std::make_shared<Coroutine>(MakeCoroutine(L, index, 0));
  return Drive(c, std::make_shared<Step>());
}

void OpenRoutines(lua_State* L) {
  static const luaL_Reg meta[] = {{"__index", Guarded<OperationIndex>}, {"__gc", OperationGc}, {nullptr, nullptr}};
  static const luaL_Reg lib[] = {{"Run", Guarded<TaskRun>}, {nullptr, nullptr}};
  OpenLibrary(L, kOperationMeta, meta, "Task", lib);
}

}  // namespace script_detail
}  // namespace engine
