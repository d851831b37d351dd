// Tweens of UI values, as thin wrappers over Tweens::To with the UI object as the target, so that
// Tweens::Kill(image) stops them and a destroyed image ends them. Header only: a caller links
// engine_tween beside engine_ui.
//
//   engine::UiTweens::FillAmount(ring, 0.0f, 3.0f).OnComplete([go] { engine::Object::Destroy(go); });
//   engine::UiTweens::Size(panel, {400, 300}, 0.2f).SetEase(engine::Ease::OutBack);
#pragma once

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class UiTweens {
 public:
  // The image's fill amount (clamped to 0..1 by the image).
  static Tween FillAmount(Image* image, float to, float duration) {
    return Tweens::To(image, [image] { return image->fillAmount(); },
                      [image](float v) { image->set_fillAmount(v); }, to, duration);
  }
  // The rect transform's size delta.
  static Tween Size(RectTransform* rt, Vector2 to, float duration) {
    return Tweens::To(rt, [rt] { return rt->sizeDelta(); }, [rt](Vector2 v) { rt->set_sizeDelta(v); }, to, duration);
  }
};

}  // namespace engine
