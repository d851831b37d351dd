// A countdown ring: drains a filled image from full to empty over UseTime seconds (the tween
// library's default ease) and then removes its scene object. SetUseTime restarts the drain.
//
//   auto* ring = go->AddComponent<SEffectCountdownCircle>();
//   ring->LinkImg = radialImage;
//   ring->UseTime = 5;            // drains from the next frame on; the object goes after 5 s
//   ring->SetUseTime(3);          // back to full, now over 3 s; the old drain destroys nothing
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"

class SEffectCountdownCircle : public engine::Component {
 public:
  SEffectCountdownCircle() = default;
  SEffectCountdownCircle(const SEffectCountdownCircle&) = default;

  // Seconds one drain lasts (a negative time is refused by the tween with std::invalid_argument).
  float UseTime = 0;
  // The filled image whose fill amount drains; a drain without it fails with
  // engine::MissingReferenceException.
  engine::Ref<engine::Image> LinkImg;

  // UseTime = time; the running drain is killed (its completion never runs), the fill goes back
  // to full and a new drain over `time` begins.
  void SetUseTime(float time);

 protected:
  // Starts a drain. It does not kill one that SetUseTime began before the start: whichever of the
  // two completes first removes the object.
  void Start() override;
  void OnCloned(const engine::CloneMap& map) override { LinkImg.Remap(map); }

 private:
  void StartDrain();
};
