// Internal: the state of one tween, as its runner keeps it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

// The value a tween drives, of one of three kinds; floats use x, 2-vectors x and y.
using TweenGetter = std::variant<std::function<float()>, std::function<Vector2()>, std::function<Vector3()>>;
using TweenSetter =
    std::variant<std::function<void(float)>, std::function<void(Vector2)>, std::function<void(Vector3)>>;

// What a step seldom reads: who the tween is and what it calls once.
struct TweenRecordCold {
  uint64_t id = 0;  // 0: a free slot
  uint32_t slot = 0;
  // The target, compared by address only: while its life says alive no other object can have
  // that address, and a destroyed target is never read.
  const Object* target = nullptr;
  std::shared_ptr<detail::Life> life;  // keeps the target's life readable; null without target
  TweenGetter get;
  std::function<void()> onComplete;
};

// What every step reads, kept small so that stepping many tweens touches little memory.
struct TweenRecord {
  const detail::Life* life = nullptr;  // the cold part's, read without going there
  TweenRecordCold* cold = nullptr;     // beside it in the same chunk, fixed for the slot's life
  double position = 0;                 // seconds into the current loop; below 0 while its delay runs
  float duration = 0;
  float perSecond = 0;  // 1 / duration, read every step instead of dividing
  int loops = 1;  // -1: without end
  int loop = 0;   // the current loop (only its parity when without end)
  bool ended = true;
  bool started = false;  // its delay is over and its start value has been read
  bool realTime = false;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  Vector3 from{}, to{};
  TweenSetter set;

  bool targetGone() const { return life && !life->alive; }
};

}  // namespace engine
