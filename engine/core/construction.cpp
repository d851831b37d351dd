/*
 * Records objects while builds nest and hands them to the lifecycle together when the depth
 * returns to zero.
 */
#include "engine/core/construction.h"

#include "engine/core/lifecycle.h"

namespace engine {

void Construction::Run(const std::function<void()>& build) {
  const size_t mark = built_.size();
  ++depth_;
  try {
    build();
  } catch (...) {
    // Comes before End, so the failed build still counts as active; with mark 3, records 0 to 2 of
    // the outer build are left alone.
    Discard(mark);
    End();
    throw;
  }
  End();
}

void Construction::End() {
  if (--depth_ > 0) return;
  std::vector<Ref<GameObject>> objects;
  objects.reserve(built_.size());
  for (auto& r : built_) objects.push_back(r.object);
  // Emptied before waking, so a build started from an Awake begins with a list of its own.
  built_.clear();
  lifecycle_.WakeBuilt(objects);
}

void Construction::Discard(size_t mark) {
  std::vector<Ref<GameObject>> doomed;
  for (size_t i = mark; i < built_.size(); ++i)
    if (built_[i].created) doomed.push_back(built_[i].object);
  for (auto& r : doomed)
    if (GameObject* go = r.get()) lifecycle_.DestroyNow(go);
}

void Construction::Created(GameObject* go) {
  if (active()) built_.push_back({Ref<GameObject>(go), true});
}

void Construction::Touched(GameObject* go) {
  if (!active()) return;
  // Only the last record is compared, so touching A, A, B, A records A, B, A.
  if (!built_.empty() && built_.back().object == go) return;  // several components in a row
  built_.push_back({Ref<GameObject>(go), false});
}

void Construction::Clear() {
  depth_ = 0;
  built_.clear();
}

}  // namespace engine
