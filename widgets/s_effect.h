// Removes its scene object a set time after it starts: put on a one-shot effect (a burst, a
// toast) that should clean itself up.
//
//   go->AddComponent<SEffect>()->useTime = 1.5f;   // the object goes 1.5 s of game time later
#pragma once

#include "engine/core/component.h"

class SEffect : public engine::Component {
 public:
  SEffect() = default;
  SEffect(const SEffect&) = default;

  // Seconds of scaled game time until the object is destroyed, read when the component starts;
  // 0 or less keeps the object for good.
  float useTime = 0;

 protected:
  void Start() override;

 private:
  // One wait, then the object goes; it cannot be reset.
  engine::Routine OnWaitEff();
};
