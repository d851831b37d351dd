// Internal: the one owner of every tween, stepped once per frame by its engine frame service.
//
// Records live in a deque of slots that never moves them, so a record stays put while its own
// getter, setter or completion callback runs, whatever that code starts or kills. While such code
// runs the runner is "busy": a tween that ends is only marked, and its slot (with the callbacks it
// holds) is given back when the outermost call returns. A tween started during a pass waits for
// the next one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

template <class T>
struct TweenChannel {
  std::function<T()> get;
  std::function<void(T)> set;
  T from{}, to{};
};
using AnyTweenChannel = std::variant<TweenChannel<float>, TweenChannel<Vector2>, TweenChannel<Vector3>>;

struct TweenRecord {
  uint64_t id = 0;        // 0: a free slot
  uint32_t slot = 0;
  uint64_t bornPass = 0;  // the pass during which it was made, which does not step it
  bool ended = true;
  bool started = false;  // its start value has been read
  bool realTime = false;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  int loops = 1;         // -1: without end
  int64_t loop = 0;      // the current loop (only its parity when without end)
  float duration = 0;
  double wait = 0;       // delay left, seconds
  double position = 0;   // seconds into the current loop
  // The target, compared by address only: while its life says alive no other object can have
  // that address, and a destroyed target is never read.
  const Object* target = nullptr;
  std::shared_ptr<detail::Life> life;  // the target's; null when there is no target
  AnyTweenChannel channel;
  std::function<void()> onComplete;

  bool targetGone() const { return life && !life->alive; }
};

class TweenRunner {
 public:
  static TweenRunner& Get();

  template <class T>
  Tween Start(Object* target, std::function<T()> get, std::function<void(T)> set, T to, float duration);

  // The record of a tween that has not ended, else null.
  TweenRecord* Find(const Tween& t);
  void Kill(const Tween& t, bool complete);
  int KillTarget(const Object* target, bool complete);
  int KillAll(bool complete);
  bool IsTweening(const Object* target);
  int ActiveCount();

 private:
  // Marks the runner busy for as long as it lives; the outermost one gives back ended slots.
  class Busy {
   public:
    explicit Busy(TweenRunner& r) : r_(r) { ++r_.busy_; }
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    TweenRunner& r_;
  };

  uint32_t NewSlot();
  void CheckService();
  void Pass();
  void Advance(TweenRecord& r, double dt);
  bool CallSetter(TweenRecord& r, float share);
  void Finish(TweenRecord& r, float share);
  void Complete(TweenRecord& r);
  void End(TweenRecord& r);
  void GiveBackEnded();
  void Release(uint32_t slot);
  template <class Pick>
  int KillWhere(Pick pick, bool complete);

  std::deque<TweenRecord> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> ended_;  // slots to give back when no longer busy
  uint64_t nextId_ = 1;
  uint64_t passes_ = 0;
  int busy_ = 0;
  Engine::ServiceId service_ = 0;
};

}  // namespace engine
