// Internal: the one owner of every tween, stepped once per frame by its engine frame service.
//
// Records live in slots that never move, so a record stays put while its own getter, setter or
// completion callback runs, whatever that code starts or kills. While such code runs the runner is
// "busy": a tween that ends is only marked, and its slot (with the callbacks it holds) is given
// back when the outermost call returns. A tween started during a pass waits for the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_record.h"
#include "engine/tween/tween_slots.h"

namespace engine {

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

  TweenSlots slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> ended_;  // slots to give back when no longer busy
  uint64_t nextId_ = 1;
  int busy_ = 0;
  bool inPass_ = false;
  Engine::ServiceId service_ = 0;
};

}  // namespace engine
