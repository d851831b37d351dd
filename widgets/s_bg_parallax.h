// Parallax: late in each frame the background sits at its own start position plus the player's
// position (measured from DefaultParentPos while IsAddDefault), scaled per axis by MovementScale.
// Nothing moves while the player is missing or destroyed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

class SBgParallax : public engine::Component {
 public:
  SBgParallax() = default;
  SBgParallax(const SBgParallax& o);

  engine::Vector3 MovementScale{1, 1, 1};
  engine::Ref<engine::Transform> Player;
  // The player's reference position.
  engine::Vector3 DefaultParentPos;
  // Set by scenes; nothing reads it.
  float Rate = 0;
  bool IsAddDefault = true;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnCloned(const engine::CloneMap& map) override { Player.Remap(map); }

 private:
  engine::Vector3 DefaultPos;
};
