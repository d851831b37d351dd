/*
 * Drives coroutines from frame to frame: Start runs one to its first wait, and Run resumes those
 * whose test holds. Waiting routines and their children are linked by id through parent and
 * waitingOn, and a child's end resumes its parent within the same call. Stopping or ending only
 * marks an entry finished; Run destroys the marked coroutines after its loop.
 */
#include "engine/core/routine_scheduler.h"

#include <exception>
#include <string>

#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"
#include "engine/core/time.h"

namespace engine {

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id) return e.get();
  return nullptr;
}

void RoutineScheduler::Resume(Entry* e) {
  e->running = true;
  // Cleared before the resume, because the routine stores its next test while it runs.
  e->h.promise().ready = nullptr;
  e->h.resume();
  e->running = false;
  // Run skips entries suspended in the current frame, so an empty test still waits for a later
  // one.
  e->suspendedFrame = Time::frameCount();
  if (e->h.done()) {
    e->finished = true;
    Ended(e);
  }
}

void RoutineScheduler::Ended(Entry* e) {
  std::exception_ptr error = e->h.promise().error;
  // A routine that another waits for hands its end, and its failure, to the waiting one at once.
  if (Entry* parent = e->parent ? Find(e->parent) : nullptr; parent && !parent->finished && parent->waitingOn == e->id) {
    parent->waitingOn = 0;
    parent->h.promise().raised = error;
    ResumeChain(parent);
    return;
  }
  if (!error) return;
  try {
    // Rethrown to make it the current exception, which the logging call in the handler reports.
    std::rethrow_exception(error);
  } catch (...) {
    LogCurrentException("a routine");
  }
}

// Example: routine 1 awaits another, which gets id 2 and parent 1, while routine 1 gets waitingOn
// 2. When 2 ends, Ended sets waitingOn back to 0, passes on the error and resumes 1.
void RoutineScheduler::ResumeChain(Entry* e) {
  Resume(e);
  // A routine that waits for another starts it at once on the same host.
  auto& p = e->h.promise();
  if (!e->finished && p.child) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->host = e->host;
    entry->h = std::exchange(p.child, {});
    entry->parent = e->id;
    Entry* raw = entry.get();
    routines_.push_back(std::move(entry));
    e->waitingOn = raw->id;
    // A child that ends without waiting resumes its parent inside this call, so the recursion can
    // go both down and up the chain.
    ResumeChain(raw);
  }
}

RoutineId RoutineScheduler::Start(Component* host, Routine r) {
  if (!r.valid()) return 0;
  if (!host || !host->alive() || !host->gameObject() || !host->gameObject()->activeInHierarchy()) {
    Debug::LogError("Routine couldn't be started because the game object '" + (host ? host->name() : std::string()) +
                    "' is inactive!");
    return 0;
  }
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->host = Ref<Component>(host);
  // The entry owns the coroutine from here; on the early returns above, r still owns it and
  // destroys it.
  entry->h = r.release();
  Entry* raw = entry.get();
  RoutineId id = raw->id;
  routines_.push_back(std::move(entry));
  ResumeChain(raw);
  return id;
}

void RoutineScheduler::Stop(Component* host, RoutineId id) {
  Entry* e = Find(id);
  if (!e || e->host.get() != host) return;
  while (e) {
    // Only marked, since the routine being stopped may be the one calling Stop.
    e->finished = true;
    e = e->waitingOn ? Find(e->waitingOn) : nullptr;
  }
}

void RoutineScheduler::StopAll(Component* host) {
  for (auto& e : routines_)
    if (e->host.get() == host) e->finished = true;
}

void RoutineScheduler::Run() {
  const int frame = Time::frameCount();
  // Routines started during the pass land beyond n and have already run to their first wait. The
  // vector may grow meanwhile, but the entries themselves stay where they are.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = routines_[i].get();
    if (e->finished || e->running) continue;
    Component* host = e->host.get();
    if (!host || !host->gameObject() || !host->gameObject()->activeInHierarchy()) {
      e->finished = true;
      continue;
    }
    if (e->suspendedFrame >= frame) continue;
    if (e->waitingOn) continue;  // its child resumes it when it ends
    auto& promise = e->h.promise();
    // Stays true when the test throws, so the routine is resumed and meets the exception.
    bool go = true;
    if (promise.ready) {
      try {
        go = promise.ready();
      } catch (...) {
        promise.raised = std::current_exception();  // thrown at the routine's wait
      }
    }
    if (go) ResumeChain(e);
  }
  std::vector<std::unique_ptr<Entry>> keep;
  keep.reserve(routines_.size());
  for (auto& e : routines_) {
    // A running coroutine is kept, because destroying one that is not suspended is undefined
    // behaviour.
    if (e->finished && !e->running) {
      e->h.destroy();
    } else {
      keep.push_back(std::move(e));
    }
  }
  routines_ = std::move(keep);
}

void RoutineScheduler::Clear() {
  for (auto& e : routines_)
    if (!e->running) e->h.destroy();
  routines_.clear();
}

}  // namespace engine
