/*
 * Static front for the tween runner. The To overloads differ only in value type and move their
 * getter and setter into the runner's Start; the transform shortcuts build that pair over the
 * transform and go through To. No state is kept here, so the kill and query calls work on the same
 * records that the starts made.
 */
#include "engine/tween/tweens.h"

#include <stdexcept>
#include <utility>

#include "engine/tween/tween_runner.h"

namespace engine {

Tween Tweens::To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration) {
  return TweenRunner::Get().Start(target, std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                 float duration) {
  return TweenRunner::Get().Start(target, std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                 float duration) {
  return TweenRunner::Get().Start(target, std::move(getter), std::move(setter), endValue, duration);
}

namespace {
void Need(const Transform* t) {
  if (!t) throw std::invalid_argument("a transform tween needs a transform");
}
}  // namespace

// The raw pointers below are safe: the runner calls them only while the transform is alive.
Tween Tweens::Move(Transform* t, Vector3 endValue, float duration) {
  // Checked here because To accepts a null target, and the getter would then call through a null
  // pointer at the first step.
  Need(t);
  return To(t, [t] { return t->position(); }, [t](Vector3 v) { t->set_position(v); }, endValue, duration);
}

Tween Tweens::LocalMove(Transform* t, Vector3 endValue, float duration) {
  Need(t);
  return To(t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->set_localPosition(v); }, endValue, duration);
}

Tween Tweens::Scale(Transform* t, Vector3 endValue, float duration) {
  // The end value is a scale to reach, not a factor: from a local scale of 2, an end value of 3
  // leads to 3, not 6.
  Need(t);
  return To(t, [t] { return t->localScale(); }, [t](Vector3 v) { t->set_localScale(v); }, endValue, duration);
}

int Tweens::Kill(const Object* target, bool complete) { return TweenRunner::Get().KillTarget(target, complete); }
int Tweens::KillAll(bool complete) { return TweenRunner::Get().KillAll(complete); }
bool Tweens::IsTweening(const Object* target) { return TweenRunner::Get().IsTweening(target); }
int Tweens::ActiveCount() { return TweenRunner::Get().ActiveCount(); }

}  // namespace engine
