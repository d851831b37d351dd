// The two cross-binding adaptors of waiting code. A script coroutine (or a function, run as one)
// becomes an engine routine: each yield is a wait, resumed once per frame like any routine:
//   coroutine.yield()          the next frame
//   coroutine.yield(1.5)       1.5 seconds of game time
//   coroutine.yield(fn)        until fn() returns true (checked once per frame)
//   coroutine.yield(op)        until an asynchronous operation (a web request, a task) is done
// A script async function runs as a ScriptTask, an asynchronous operation that routines (C++ ones
// with co_await, script ones with a yield) can wait for:
//   -- script: local t = Task.Run(function(a) coroutine.yield(1); return a * 2 end, 21)
//   --         coroutine.yield(t); print(t.result)   -- 42
// A script failure ends the routine (the engine logs it) or fails the task (its `error`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/script/script_value.h"

namespace engine {

class ScriptTask : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  bool failed() const { return failed_; }
  // The function's first result once it has returned.
  const ScriptValue& result() const { return result_; }
  // The failure's message and traceback once it has failed.
  const std::string& error() const { return error_; }

  // Runs the script function (or coroutine) as a task, on the engine's task host object.
  static std::shared_ptr<ScriptTask> Run(const ScriptRef& function, const std::vector<ScriptValue>& args = {});

 private:
  friend struct ScriptTaskRunner;
  bool done_ = false;
  bool failed_ = false;
  ScriptValue result_;
  std::string error_;
};

// The routine that runs the script coroutine or function held by `ref`.
Routine RunScriptRoutine(ScriptRef ref);

}  // namespace engine
