#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/guarded_call.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// The eased share of the way at t (0..1) into a loop; every second loop of a yoyo runs backward.
float Share(const TweenRecord& r, int loop, float t) {
  const bool backward = r.loopType == LoopType::Yoyo && (loop & 1);
  return EaseAt(r.ease, backward ? 1 - t : t);
}

float EndShare(const TweenRecord& r, int loop) { return Share(r, loop, 1); }

// The loop `count` loops after `loop`; without end only the parity is kept, so it never overflows.
int NextLoop(const TweenRecord& r, int loop, double count) {
  if (r.loops < 0) return (loop + static_cast<int>(std::fmod(count, 2.0))) & 1;
  return loop + static_cast<int>(count);
}

// Moves the record's clock by dt and returns the eased share of the way there; `done` when it has
// run all its loops.
float Move(TweenRecord& r, double dt, bool& done) {
  done = false;
  if (r.duration <= 0) {
    if (r.loops >= 0) {
      done = true;
      r.loop = r.loops - 1;
      return EndShare(r, r.loop);
    }
    // Without end: one loop per step, however many steps a frame would fit.
    const float share = EndShare(r, r.loop);
    r.loop = NextLoop(r, r.loop, 1);
    return share;
  }
  r.position += dt;
  if (r.position >= r.duration) {
    const double whole = std::floor(r.position / r.duration);
    if (r.loops >= 0 && r.loop + whole >= r.loops) {
      done = true;
      r.loop = r.loops - 1;
      r.position = r.duration;
      return EndShare(r, r.loop);
    }
    r.loop = NextLoop(r, r.loop, whole);
    r.position = std::fmod(r.position, static_cast<double>(r.duration));
  }
  return Share(r, r.loop, static_cast<float>(r.position) * r.perSecond);
}

Vector3 Lerp(const TweenRecord& r, float share) {
  // The ends are exact: a finished tween leaves its end value as given.
  if (share == 1) return r.to;
  if (share == 0) return r.from;
  return r.from + (r.to - r.from) * share;
}

Vector3 Widen(float v) { return {v, 0, 0}; }
Vector3 Widen(Vector2 v) { return {v.x, v.y, 0}; }
Vector3 Widen(Vector3 v) { return v; }

void Capture(TweenRecord& r) {
  r.from = std::visit([](auto& get) { return Widen(get()); }, r.cold->get);
}

void Apply(TweenRecord& r, float share) {
  const Vector3 v = Lerp(r, share);
  switch (r.set.index()) {
    case 0:
      return std::get<0>(r.set)(v.x);
    case 1:
      return std::get<1>(r.set)(Vector2{v.x, v.y});
    default:
      return std::get<2>(r.set)(v);
  }
}

template <class F>
void Required(const std::function<F>& fn, const char* what) {
  if (!fn) throw std::invalid_argument(std::string("a tween needs a ") + what);
}

}  // namespace

TweenRunner& TweenRunner::Get() {
  static TweenRunner* runner = new TweenRunner;  // lives to the end of the process
  return *runner;
}

TweenRunner::Busy::~Busy() {
  if (--r_.busy_ == 0) r_.GiveBackEnded();
}

void TweenRunner::GiveBackEnded() {
  // Taken first: releasing runs destructors of captured state, which may end tweens in turn.
  std::vector<uint32_t> ended = std::exchange(ended_, {});
  for (uint32_t slot : ended) Release(slot);
}

// The frame service is registered with the first tween and again after an engine reset cleared
// it. A reset also forgets the tweens of the world before it: their targets are gone.
void TweenRunner::CheckService() {
  if (!service_ || busy_ > 0 || Engine::HasFrameService(service_)) return;
  // Swapped out first: dropping the records runs destructors of captured state.
  TweenSlots old;
  std::swap(old, slots_);
  free_.clear();
  ended_.clear();
  service_ = 0;
}

template <class T>
Tween TweenRunner::Start(Object* target, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
  if (!Engine::isMainThread()) throw std::logic_error("tweens are started on the main thread only");
  if (!std::isfinite(duration) || duration < 0)
    throw std::invalid_argument("a tween's duration must be zero or more seconds");
  Required(get, "getter");
  Required(set, "setter");
  CheckService();
  if (!service_) service_ = Engine::AddFrameService([] { Get().Pass(); });

  const uint32_t slot = NewSlot();
  slots_.Reset(slot);
  TweenRecord& r = slots_[slot];
  TweenRecordCold& c = *r.cold;
  c.id = nextId_++;
  if (target) {
    c.target = target;
    c.life = target->life();
    r.life = c.life.get();
  }
  c.get = std::move(get);
  r.ended = false;
  r.duration = duration;
  r.perSecond = duration > 0 ? 1 / duration : 0;
  r.to = Widen(to);
  r.set = std::move(set);
  return Tween(slot, c.id);
}

template Tween TweenRunner::Start<float>(Object*, std::function<float()>, std::function<void(float)>, float, float);
template Tween TweenRunner::Start<Vector2>(Object*, std::function<Vector2()>, std::function<void(Vector2)>, Vector2,
                                           float);
template Tween TweenRunner::Start<Vector3>(Object*, std::function<Vector3()>, std::function<void(Vector3)>, Vector3,
                                           float);

uint32_t TweenRunner::NewSlot() {
  // During a pass only new slots at the end are handed out: the pass stops short of them, so a
  // tween started there waits for the next frame.
  if (free_.empty() || inPass_) return slots_.Grow();
  const uint32_t slot = free_.back();
  free_.pop_back();
  return slot;
}

TweenRecord* TweenRunner::Find(const Tween& t) {
  CheckService();
  if (t.id_ == 0 || t.slot_ >= slots_.size()) return nullptr;
  TweenRecord& r = slots_[t.slot_];
  return (r.cold && r.cold->id == t.id_ && !r.ended) ? &r : nullptr;
}

void TweenRunner::Pass() {
  Busy busy(*this);
  inPass_ = true;
  const double scaled = std::max(0.0f, Time::deltaTime());
  const double real = std::max(0.0f, Time::unscaledDeltaTime());
  const uint32_t count = slots_.size();
  for (uint32_t i = 0; i < count; ++i) {
    TweenRecord& r = slots_[i];
    if (!r.ended) Advance(r, r.realTime ? real : scaled);
  }
  inPass_ = false;
}

void TweenRunner::Advance(TweenRecord& r, double dt) {
  if (r.targetGone()) return End(r);
  if (!r.started) {
    r.position += dt;  // the delay runs below zero
    if (r.position < 0) return;
    dt = r.position;
    r.position = 0;
    r.started = true;
    if (!GuardedCall("the getter of a tween", [&] { Capture(r); })) return End(r);
    if (r.ended) return;
    if (r.targetGone()) return End(r);
  }
  bool done = false;
  const float share = Move(r, dt, done);
  if (done) return Finish(r, share);
  CallSetter(r, share);
}

// Sets the value; false when the tween has ended meanwhile (killed, its target destroyed, or its
// setter threw).
bool TweenRunner::CallSetter(TweenRecord& r, float share) {
  if (!GuardedCall("the setter of a tween", [&] { Apply(r, share); })) {
    End(r);
    return false;
  }
  if (r.targetGone()) End(r);
  return !r.ended;
}

void TweenRunner::Finish(TweenRecord& r, float share) {
  // Ended before the calls, so that they may kill or complete it again without effect.
  std::function<void()> done = std::exchange(r.cold->onComplete, nullptr);
  End(r);
  if (!GuardedCall("the setter of a tween", [&] { Apply(r, share); })) return;
  if (done && !r.targetGone()) GuardedCall("the completion of a tween", done);
}

void TweenRunner::Complete(TweenRecord& r) {
  Busy busy(*this);
  if (r.targetGone()) return End(r);
  if (!r.started) {
    r.position = 0;
    r.started = true;
    if (!GuardedCall("the getter of a tween", [&] { Capture(r); })) return End(r);
    if (r.ended) return;
    if (r.targetGone()) return End(r);
  }
  Finish(r, EndShare(r, r.loops < 0 ? r.loop : r.loops - 1));
}

void TweenRunner::End(TweenRecord& r) {
  if (r.ended) return;
  r.ended = true;
  ended_.push_back(r.cold->slot);
  if (busy_ == 0) GiveBackEnded();
}

void TweenRunner::Release(uint32_t slot) {
  if (slot >= slots_.size()) return;
  TweenRecord& r = slots_[slot];
  if (!r.cold || r.cold->id == 0) return;
  // Moved out first, so that destructors of the state the callbacks captured find the slot free.
  TweenSetter set = std::move(r.set);
  TweenRecordCold cold = std::move(*r.cold);
  slots_.Reset(slot);
  free_.push_back(slot);
}

template <class Pick>
int TweenRunner::KillWhere(Pick pick, bool complete) {
  CheckService();
  Busy busy(*this);
  std::vector<Tween> picked;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    TweenRecord& r = slots_[i];
    if (!r.ended && !r.targetGone() && pick(*r.cold)) picked.push_back(Tween(i, r.cold->id));
  }
  // Each is looked at again before its turn: completing one may have ended others.
  for (const Tween& t : picked) Kill(t, complete);
  return static_cast<int>(picked.size());
}

void TweenRunner::Kill(const Tween& t, bool complete) {
  TweenRecord* r = Find(t);
  if (!r) return;
  if (complete) {
    Complete(*r);
  } else {
    End(*r);
  }
}

int TweenRunner::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  return KillWhere([target](const TweenRecordCold& c) { return c.target == target; }, complete);
}

int TweenRunner::KillAll(bool complete) {
  return KillWhere([](const TweenRecordCold&) { return true; }, complete);
}

bool TweenRunner::IsTweening(const Object* target) {
  if (!target) return false;
  CheckService();
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    const TweenRecord& r = slots_[i];
    if (!r.ended && !r.targetGone() && r.cold->target == target) return true;
  }
  return false;
}

int TweenRunner::ActiveCount() {
  CheckService();
  int n = 0;
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].ended && !slots_[i].targetGone()) ++n;
  return n;
}

}  // namespace engine
