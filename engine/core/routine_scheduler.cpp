#include "engine/core/routine_scheduler.h"

#include <exception>
#include <string>

#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Destroys a routine's frame with the child it was about to start, if any. The destructors of the
// routine's locals run here.
void DestroyFrame(std::coroutine_handle<Routine::promise_type> h) {
  if (auto child = std::exchange(h.promise().child, {})) child.destroy();
  h.destroy();
}
}  // namespace

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id) return e.get();
  return nullptr;
}

void RoutineScheduler::Resume(Entry* e) {
  e->running = true;
  e->h.promise().ready = nullptr;
  e->h.resume();
  e->running = false;
  e->suspendedFrame = Time::frameCount();
  if (e->h.done()) {
    e->finished = true;
    Ended(e);
  }
}

void RoutineScheduler::Ended(Entry* e) {
  std::exception_ptr error = e->h.promise().error;
  // A routine that another waits for hands its end, and its failure, to the waiting one at once.
  if (Entry* parent = e->parent ? Find(e->parent) : nullptr; parent && Live(parent) && parent->waitingOn == e->id) {
    parent->waitingOn = 0;
    parent->h.promise().raised = error;
    ResumeChain(parent);
    return;
  }
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (...) {
    LogCurrentException("a routine");
  }
}

void RoutineScheduler::ResumeChain(Entry* e) {
  Resume(e);
  // A routine that waits for another starts it at once on the same host.
  auto& p = e->h.promise();
  if (Live(e) && p.child) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->host = e->host;
    entry->h = std::exchange(p.child, {});
    entry->parent = e->id;
    Entry* raw = entry.get();
    routines_.push_back(std::move(entry));
    e->waitingOn = raw->id;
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
    bool go = true;
    if (promise.ready) {
      try {
        go = promise.ready();
      } catch (...) {
        promise.raised = std::current_exception();  // thrown at the routine's wait
      }
    }
    // The condition may have stopped the routine or destroyed its host.
    if (go && Live(e)) ResumeChain(e);
  }
  std::vector<std::unique_ptr<Entry>> keep, done;
  keep.reserve(routines_.size());
  for (auto& e : routines_) (e->finished && !e->running ? done : keep).push_back(std::move(e));
  routines_ = std::move(keep);
  // Frames go after the list is whole again: their locals' destructors may stop, start or
  // deactivate anything.
  for (auto& e : done) DestroyFrame(e->h);
}

void RoutineScheduler::Clear() {
  std::vector<std::unique_ptr<Entry>> all = std::move(routines_);
  routines_.clear();
  for (auto& e : all)
    if (!e->running) DestroyFrame(e->h);
}

}  // namespace engine
