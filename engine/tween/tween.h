// A handle to one running tween. It never keeps the tween alive: once the tween has ended
// (completed, killed, or its target destroyed) every call on the handle does nothing and active()
// reads false. Settings are made right after the tween is started, before its first step:
//
//   engine::Tweens::LocalMove(t, {0, 2, 0}, 1.5f)
//       .SetEase(engine::Ease::InOutSine)
//       .SetLoops(-1, engine::LoopType::Yoyo);
//
// Settings changed later take effect from the tween's next step.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace engine {

// How a tween that loops starts its next loop: from the start value again, or by running back.
enum class LoopType : uint8_t { Restart, Yoyo };

class Tween {
 public:
  Tween() = default;  // refers to no tween

  Tween& SetEase(Ease ease);
  // Seconds to wait before the first loop; the start value is read when the wait is over. Has no
  // effect once the tween has started.
  Tween& SetDelay(float seconds);
  // loops: how many times to run (1 by default, 0 counts as 1), -1 for without end. With Yoyo every
  // second loop runs backward, so an even count ends at the start value. Anything below -1 throws
  // std::invalid_argument.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: advances (its delay too) by real (unscaled) frame time; false (default): by game time,
  // which the time scale slows, speeds up or stops.
  Tween& SetRealTime(bool realTime = true);
  // Runs once when the tween completes (not when it is killed without completing, nor when its
  // target is destroyed). It may start, kill or complete tweens and destroy objects, its own
  // target included.
  Tween& OnComplete(std::function<void()> fn);

  bool active() const;
  // Ends the tween. With complete: its end value is set (the end of the last loop; the end of the
  // current loop when it loops without end) and its completion callback runs, as far as its target
  // is still there.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenRunner;
  Tween(uint32_t slot, uint64_t id) : slot_(slot), id_(id) {}
  uint32_t slot_ = 0;
  uint64_t id_ = 0;  // 0: none; never reused
};

}  // namespace engine
