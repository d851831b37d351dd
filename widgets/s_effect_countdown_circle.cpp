/*
 * Fills the image, tweens it to empty and destroys the object on completion; both entry points
 * share StartDrain.
 */
#include "widgets/s_effect_countdown_circle.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"

void SEffectCountdownCircle::Start() { StartDrain(); }

void SEffectCountdownCircle::SetUseTime(float time) {
  UseTime = time;
  engine::Tweens::Kill(&*LinkImg);
  StartDrain();
}

void SEffectCountdownCircle::StartDrain() {
  engine::Image* image = &*LinkImg;
  image->set_fillAmount(1);
  // The completion holds a checked Ref to the object and never touches this component.
  engine::UiTweens::FillAmount(image, 0, UseTime).OnComplete([go = engine::Ref<engine::GameObject>(gameObject())] {
    if (go) engine::Object::Destroy(go.get());
  });
}
