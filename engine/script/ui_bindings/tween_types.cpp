/*
 * Gives scripts the tween handle as a chainable value, plus the static calls that start, kill and
 * query tweens. RegisterTweenTypes puts the handle's methods straight into the Lua state and the
 * statics and enumerations into the type registry. Arguments a script may leave out arrive as
 * optionals and get their defaults in the lambdas, while enumeration numbers pass through EnumOf,
 * which is given the last enumerator as its upper limit.
 */
#include <optional>

#include "engine/core/transform.h"
#include "engine/script/app_domain.h"
#include "engine/script/ui_bindings/binding_helpers.h"
#include "engine/script/ui_bindings/tween_value.h"
#include "engine/script/ui_bindings/ui_bindings.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {

using ui_script::EnumOf;

void RegisterTweenHandle(lua_State* L) {
  // Every setting returns the handle, so the logic chains them as it does in C++.
  ValueTypeBuilder<Tween>(L, "Tween")
      .Method("SetEase", [](Tween t, int ease) { return t.SetEase(EnumOf(ease, Ease::InOutBack, "Ease")); })
      .Method("SetDelay", [](Tween t, float seconds) { return t.SetDelay(seconds); })
      .Method("SetLoops",
              [](Tween t, int loops, std::optional<int> type) {
                // An omitted type counts as 0, which is LoopType.Restart in the table below; with
                // Yoyo as the limit, 0 and 1 are the accepted numbers.
                return t.SetLoops(loops, EnumOf(type.value_or(0), LoopType::Yoyo, "LoopType"));
              })
      .Method("SetRealTime", [](Tween t, std::optional<bool> on) { return t.SetRealTime(on.value_or(true)); })
      .Method("OnComplete", [](Tween t, TweenCallback fn) { return t.OnComplete(fn ? std::function<void()>(fn) : nullptr); })
      .Method("Kill", [](Tween t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
      .Method("Complete", [](Tween t) { t.Complete(); })
      .Property("active", [](Tween t) { return t.active(); });
}

void RegisterTweenStatics(TypeRegistry& types) {
  types.Add<Tweens>("Tweens")
      .Static("To",
              [](Object* target, TweenGetter<float> getter, TweenSetter<float> setter, float endValue, float duration) {
                return Tweens::To(target, std::function<float()>(getter), std::function<void(float)>(setter), endValue,
                                  duration);
              })
      .Static("Move", [](Transform* t, Vector3 to, float d) { return Tweens::Move(&ui_script::Self(t), to, d); })
      .Static("LocalMove", [](Transform* t, Vector3 to, float d) { return Tweens::LocalMove(&ui_script::Self(t), to, d); })
      .Static("Scale", [](Transform* t, float to, float d) { return Tweens::Scale(&ui_script::Self(t), to, d); })
      .Static("Kill", [](Object* target, std::optional<bool> complete) {
        // A null target never reaches Tweens::Kill; the script gets 0 back.
        return target ? Tweens::Kill(target, complete.value_or(false)) : 0;
      })
      .Static("KillAll", [](std::optional<bool> complete) { return Tweens::KillAll(complete.value_or(false)); })
      .Static("IsTweening", [](Object* target) { return target && Tweens::IsTweening(target); })
      .StaticProperty("ActiveCount", &Tweens::ActiveCount);

  struct Eases {};
  auto ease = types.Add<Eases>("Ease");
  const char* names[] = {"Linear",    "InSine",     "OutSine", "InOutSine", "InQuad",  "OutQuad",  "InOutQuad",
                         "InCubic",   "OutCubic",   "InOutCubic", "InBack", "OutBack", "InOutBack"};
  // A name's position is its number, so the list must follow the order of Ease: 13 names for 0 to
  // 12, with InOutBack last. An easing inserted before it needs its name at the same position, or
  // the loop runs past the array.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBack); ++i) ease.Constant(names[i], i);
  struct LoopTypes {};
  types.Add<LoopTypes>("LoopType").Constant("Restart", 0).Constant("Yoyo", 1);
}

}  // namespace

void RegisterTweenTypes(AppDomain& domain) {
  RegisterTweenHandle(domain.state());
  RegisterTweenStatics(domain.types());
}

}  // namespace engine
