/*
 * Looks the tween up afresh on every call and writes settings straight into its record, so a
 * handle whose tween has ended changes nothing but still chains. Bad arguments throw before the
 * lookup, even then.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/tween/tween_runner.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = TweenRunner::Get().Find(*this)) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) throw std::invalid_argument("a tween's delay must be zero or more seconds");
  if (TweenRecord* r = TweenRunner::Get().Find(*this)) {
    // The delay is a clock below zero: 0.5 sets position to -0.5, and a second call replaces the
    // first.
    if (!r->started) r->position = -seconds;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (loops < -1) throw std::invalid_argument("a tween's loops must be -1 (without end) or more");
  if (TweenRecord* r = TweenRunner::Get().Find(*this)) {
    r->loops = loops == 0 ? 1 : loops;
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  if (TweenRecord* r = TweenRunner::Get().Find(*this)) r->realTime = realTime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenRecord* r = TweenRunner::Get().Find(*this)) r->cold->onComplete = std::move(fn);
  return *this;
}

bool Tween::active() const {
  TweenRecord* r = TweenRunner::Get().Find(*this);
  // Find does not test the target, whose record may not be marked ended yet.
  return r && !r->targetGone();
}

void Tween::Kill(bool complete) { TweenRunner::Get().Kill(*this, complete); }

}  // namespace engine
