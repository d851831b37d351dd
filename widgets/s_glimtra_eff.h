// Keeps a decorative object swinging: its local position towards a far end and back, its local
// scale towards another scale and back, without end, each swing lasting a time drawn at random
// from MinUseTime..MaxUseTime. Disabling puts the object back at its resting position (the scale
// stays where the swing stopped); enabling starts swinging from there.
//
//   auto* glow = go->AddComponent<SGlimtraEff>();
//   glow->isMove = true;
//   glow->offsetMove = {0, 12, 0};
//   glow->MinUseTime = 0.8f;
//   glow->MaxUseTime = 1.2f;
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

class SGlimtraEff : public engine::Component {
 public:
  SGlimtraEff() = default;
  SGlimtraEff(const SGlimtraEff& o);

  bool isMove = false;
  // The far end of the move, relative to the resting position.
  engine::Vector3 offsetMove;
  engine::Ease easeMove = engine::Ease::Linear;
  bool isScale = false;
  // The far end of the scale swing (an absolute scale).
  engine::Vector3 offsetScale;
  engine::Ease easeScale = engine::Ease::Linear;
  // Seconds of one swing, drawn for each tween at each enabling (both ends included). A duration
  // of 0 swings end to end once per frame.
  float MinUseTime = 0;
  float MaxUseTime = 0;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartSwings();

  engine::Vector3 PrePos;
  bool hasStarted = false;
};
