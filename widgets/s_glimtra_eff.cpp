#include "widgets/s_glimtra_eff.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

SGlimtraEff::SGlimtraEff(const SGlimtraEff& o)
    : Component(o),
      isMove(o.isMove),
      offsetMove(o.offsetMove),
      easeMove(o.easeMove),
      isScale(o.isScale),
      offsetScale(o.offsetScale),
      easeScale(o.easeScale),
      MinUseTime(o.MinUseTime),
      MaxUseTime(o.MaxUseTime) {}

void SGlimtraEff::OnEnable() {
  engine::Tweens::Kill(transform());
  PrePos = transform()->localPosition();
  // The first enabling's swings begin in Start: tweens step before the frame's Start calls, so a
  // swing begun here would already have moved the object by one step when Start records its
  // resting position.
  if (hasStarted) StartSwings();
}

void SGlimtraEff::Start() {
  hasStarted = true;
  PrePos = transform()->localPosition();
  StartSwings();
}

void SGlimtraEff::StartSwings() {
  if (isMove) {
    engine::Tweens::LocalMove(transform(), PrePos + offsetMove, engine::Random::Range(MinUseTime, MaxUseTime))
        .SetEase(easeMove)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (isScale) {
    engine::Tweens::Scale(transform(), offsetScale, engine::Random::Range(MinUseTime, MaxUseTime))
        .SetEase(easeScale)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void SGlimtraEff::OnDisable() {
  engine::Tweens::Kill(transform());
  transform()->set_localPosition(PrePos);
}

void SGlimtraEff::OnDestroy() { engine::Tweens::Kill(transform()); }
