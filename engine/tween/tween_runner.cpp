#include "engine/tween/tween_runner.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/guarded_call.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// The eased share of the way at t (0..1) into a loop; every second loop of a yoyo runs backward.
float Share(const TweenRecord& r, int64_t loop, float t) {
  const bool backward = r.loopType == LoopType::Yoyo && (loop & 1);
  return EaseAt(r.ease, backward ? 1 - t : t);
}

float EndShare(const TweenRecord& r, int64_t loop) { return Share(r, loop, 1); }

// The loop after `loop`; without end only the parity is kept, so the count never overflows.
int64_t NextLoops(const TweenRecord& r, int64_t loop, double count) {
  if (r.loops < 0) return (loop + static_cast<int64_t>(std::fmod(count, 2.0))) & 1;
  return loop + static_cast<int64_t>(count);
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
    r.loop = NextLoops(r, r.loop, 1);
    return share;
  }
  r.position += dt;
  if (r.position >= r.duration) {
    const double whole = std::floor(r.position / r.duration);
    if (r.loops >= 0 && static_cast<double>(r.loop) + whole >= r.loops) {
      done = true;
      r.loop = r.loops - 1;
      r.position = r.duration;
      return EndShare(r, r.loop);
    }
    r.loop = NextLoops(r, r.loop, whole);
    r.position = std::fmod(r.position, static_cast<double>(r.duration));
  }
  return Share(r, r.loop, static_cast<float>(r.position / r.duration));
}

template <class T>
T Lerp(const TweenChannel<T>& c, float share) {
  // The ends are exact: a finished tween leaves its end value as given.
  if (share == 1) return c.to;
  if (share == 0) return c.from;
  return c.from + (c.to - c.from) * share;
}

void Capture(AnyTweenChannel& channel) {
  std::visit([](auto& c) { c.from = c.get(); }, channel);
}

void Apply(AnyTweenChannel& channel, float share) {
  std::visit([share](auto& c) { c.set(Lerp(c, share)); }, channel);
}

template <class F>
std::function<F> Required(std::function<F> fn, const char* what) {
  if (!fn) throw std::invalid_argument(std::string("a tween needs a ") + what);
  return fn;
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
  slots_.clear();
  free_.clear();
  ended_.clear();
  service_ = 0;
}

template <class T>
Tween TweenRunner::Start(Object* target, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
  if (!Engine::isMainThread()) throw std::logic_error("tweens are started on the main thread only");
  if (!std::isfinite(duration) || duration < 0)
    throw std::invalid_argument("a tween's duration must be zero or more seconds");
  TweenChannel<T> channel{Required(std::move(get), "getter"), Required(std::move(set), "setter"), T{}, to};
  CheckService();
  if (!service_) service_ = Engine::AddFrameService([] { Get().Pass(); });

  const uint32_t slot = NewSlot();
  TweenRecord& r = slots_[slot];
  r = TweenRecord{};
  r.id = nextId_++;
  r.slot = slot;
  r.bornPass = passes_;
  r.ended = false;
  r.duration = duration;
  if (target) {
    r.target = target;
    r.life = target->life();
  }
  r.channel = std::move(channel);
  return Tween(slot, r.id);
}

template Tween TweenRunner::Start<float>(Object*, std::function<float()>, std::function<void(float)>, float, float);
template Tween TweenRunner::Start<Vector2>(Object*, std::function<Vector2()>, std::function<void(Vector2)>, Vector2,
                                           float);
template Tween TweenRunner::Start<Vector3>(Object*, std::function<Vector3()>, std::function<void(Vector3)>, Vector3,
                                           float);

uint32_t TweenRunner::NewSlot() {
  if (!free_.empty()) {
    uint32_t slot = free_.back();
    free_.pop_back();
    return slot;
  }
  slots_.emplace_back();
  return static_cast<uint32_t>(slots_.size() - 1);
}

TweenRecord* TweenRunner::Find(const Tween& t) {
  CheckService();
  if (t.id_ == 0 || t.slot_ >= slots_.size()) return nullptr;
  TweenRecord& r = slots_[t.slot_];
  return (r.id == t.id_ && !r.ended) ? &r : nullptr;
}

void TweenRunner::Pass() {
  Busy busy(*this);
  const uint64_t pass = ++passes_;
  const double scaled = std::max(0.0f, Time::deltaTime());
  const double real = std::max(0.0f, Time::unscaledDeltaTime());
  // Indexed: tweens started by the callbacks below may add slots; they wait for the next pass.
  const size_t count = slots_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& r = slots_[i];
    if (r.ended || r.bornPass == pass) continue;
    Advance(r, r.realTime ? real : scaled);
  }
}

void TweenRunner::Advance(TweenRecord& r, double dt) {
  if (r.targetGone()) return End(r);
  if (r.wait > 0) {
    r.wait -= dt;
    if (r.wait > 0) return;
    dt = -r.wait;
    r.wait = 0;
  }
  if (!r.started) {
    r.started = true;
    if (!GuardedCall("the getter of a tween", [&] { Capture(r.channel); })) return End(r);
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
  if (!GuardedCall("the setter of a tween", [&] { Apply(r.channel, share); })) {
    End(r);
    return false;
  }
  if (r.targetGone()) End(r);
  return !r.ended;
}

void TweenRunner::Finish(TweenRecord& r, float share) {
  // Ended before the calls, so that they may kill or complete it again without effect.
  std::function<void()> done = std::exchange(r.onComplete, nullptr);
  End(r);
  if (!GuardedCall("the setter of a tween", [&] { Apply(r.channel, share); })) return;
  if (done && !r.targetGone()) GuardedCall("the completion of a tween", done);
}

void TweenRunner::Complete(TweenRecord& r) {
  Busy busy(*this);
  if (r.targetGone()) return End(r);
  if (!r.started) {
    r.started = true;
    if (!GuardedCall("the getter of a tween", [&] { Capture(r.channel); })) return End(r);
    if (r.ended) return;
    if (r.targetGone()) return End(r);
  }
  Finish(r, EndShare(r, r.loops < 0 ? r.loop : r.loops - 1));
}

void TweenRunner::End(TweenRecord& r) {
  if (r.ended) return;
  r.ended = true;
  ended_.push_back(r.slot);
  if (busy_ == 0) GiveBackEnded();
}

void TweenRunner::Release(uint32_t slot) {
  if (slot >= slots_.size() || slots_[slot].id == 0) return;
  TweenRecord gone = std::exchange(slots_[slot], TweenRecord{});
  free_.push_back(slot);
  // `gone` and the state its callbacks captured go here, after the lists are sound again.
}

template <class Pick>
int TweenRunner::KillWhere(Pick pick, bool complete) {
  CheckService();
  Busy busy(*this);
  std::vector<Tween> picked;
  for (size_t i = 0; i < slots_.size(); ++i) {
    TweenRecord& r = slots_[i];
    if (!r.ended && !r.targetGone() && pick(r)) picked.push_back(Tween(static_cast<uint32_t>(i), r.id));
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
  return KillWhere([target](const TweenRecord& r) { return r.target == target; }, complete);
}

int TweenRunner::KillAll(bool complete) {
  return KillWhere([](const TweenRecord&) { return true; }, complete);
}

bool TweenRunner::IsTweening(const Object* target) {
  if (!target) return false;
  CheckService();
  for (const TweenRecord& r : slots_)
    if (!r.ended && !r.targetGone() && r.target == target) return true;
  return false;
}

int TweenRunner::ActiveCount() {
  CheckService();
  int n = 0;
  for (const TweenRecord& r : slots_)
    if (!r.ended && !r.targetGone()) ++n;
  return n;
}

}  // namespace engine
