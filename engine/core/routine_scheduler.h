// Internal: the waiting routines of every component, resumed once per frame after the frame
// calls. A routine that waits for another starts it at once on the same host, and resumes as soon
// as it ends, with its failure thrown at the wait.
#pragma once

#include <coroutine>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  // Runs the routine to its first wait; 0 (and an error line) when the host is inactive or gone.
  RoutineId Start(Component* host, Routine r);
  // Stops the routine and every routine it waits for.
  void Stop(Component* host, RoutineId id);
  void StopAll(Component* host);
  // One pass over the routines whose wait has ended.
  void Run();
  void Clear();

 private:
  using Handle = std::coroutine_handle<Routine::promise_type>;
  struct Entry {
    RoutineId id;
    Ref<Component> host;
    Handle h;
    RoutineId parent = 0;     // the routine that waits for this one
    RoutineId waitingOn = 0;  // the routine this one waits for
    int suspendedFrame = 0;
    bool running = false;
    bool finished = false;
  };
  void Resume(Entry* e);
  void ResumeChain(Entry* e);
  // A routine has run to its end (or failed).
  void Ended(Entry* e);
  Entry* Find(RoutineId id);

  std::vector<std::unique_ptr<Entry>> routines_;
  RoutineId nextId_ = 1;
};

}  // namespace engine
