// A windmill: turns Fengche about its local z axis by RotationStep degrees every frame (per frame,
// not per second, so a slower frame rate turns it slower).
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

class SFengche : public engine::Component {
 public:
  SFengche() = default;
  SFengche(const SFengche&) = default;

  engine::Ref<engine::Transform> Fengche;
  float RotationStep = 0;

 protected:
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override { Fengche.Remap(map); }
};
