// Tweens: values that run from where they are to an end value over a duration, stepped once per
// engine frame (a frame service, run before the frame's Start and Update calls) by game time or real
// time. A tween started during a frame takes its first step in the next frame, so after k frames of
// dt it has run k * dt seconds (less its delay). Main thread only.
//
//   Tweens::Scale(item->transform(), preScale * 1.3f, 0.3f);
//   Tweens::LocalMove(t, rest + offset, 2.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//   Tweens::To(owner, [&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1.0f)
//       .OnComplete([owner] { Object::Destroy(owner->gameObject()); });
//   Tweens::Kill(t);  // the tweens of t end where they are; no completion callback runs
//
// Every tween is keyed by a target, an engine object it holds weakly: Kill(target) ends all of
// them, and once the target has been destroyed its tweens end at their next step without calling
// the getter, the setter or the completion callback. Capturing the target's raw pointer in the
// getter and setter is therefore safe. A tween with a null target runs until it completes or its
// handle kills it.
//
// The start value is read through the getter when the tween takes its first step after its delay
// (not when it is made). Without SetEase a tween uses kDefaultEase (OutQuad). A duration of zero
// completes on the tween's first step, through all its loops at once; with endless loops it runs
// one loop per frame instead, so it never spins inside one frame.
//
// Shortcuts for other kinds of objects are thin wrappers over To, with the object as the target,
// for instance in the UI layer:
//
//   inline Tween FillAmount(Image* image, float to, float duration) {
//     return Tweens::To(image, [image] { return image->fillAmount(); },
//                       [image](float v) { image->set_fillAmount(v); }, to, duration);
//   }
//   inline Tween Size(RectTransform* rt, Vector2 to, float duration) {
//     return Tweens::To(rt, [rt] { return rt->sizeDelta(); },
//                       [rt](Vector2 v) { rt->set_sizeDelta(v); }, to, duration);
//   }
//
// Errors: a negative or non-finite duration or delay, or an empty getter or setter, throws
// std::invalid_argument; a getter or setter that throws is logged once and ends its tween without
// completing it; a completion callback that throws is logged.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

class Tweens {
 public:
  // Through a getter and a setter.
  static Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
                  float duration);
  static Tween To(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                  Vector2 endValue, float duration);
  static Tween To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  Vector3 endValue, float duration);

  // On a transform, which is the target: world position, local position, local scale.
  static Tween Move(Transform* t, Vector3 endValue, float duration);
  static Tween LocalMove(Transform* t, Vector3 endValue, float duration);
  static Tween Scale(Transform* t, Vector3 endValue, float duration);
  static Tween Scale(Transform* t, float endValue, float duration) {
    return Scale(t, Vector3{endValue, endValue, endValue}, duration);
  }

  // Ends every tween of the target (see Tween::Kill); returns how many there were. The target is
  // never read, so a pointer to a destroyed object finds nothing and is safe.
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  // True when the target has a tween that has not ended.
  static bool IsTweening(const Object* target);
  // Tweens that have not ended.
  static int ActiveCount();
};

}  // namespace engine
