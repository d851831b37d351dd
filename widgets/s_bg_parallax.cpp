/*
 * Start records the resting position once and LateUpdate computes each place from it afresh, so
 * offsets never accumulate.
 */
#include "widgets/s_bg_parallax.h"

SBgParallax::SBgParallax(const SBgParallax& o)
    : Component(o),
      MovementScale(o.MovementScale),
      Player(o.Player),
      DefaultParentPos(o.DefaultParentPos),
      Rate(o.Rate),
      IsAddDefault(o.IsAddDefault) {}

void SBgParallax::Start() { DefaultPos = transform()->localPosition(); }

void SBgParallax::LateUpdate() {
  engine::Transform* player = Player.get();
  if (!player) return;
  engine::Vector3 p = player->localPosition();
  if (IsAddDefault) p = p - DefaultParentPos;
  // On one axis, player 10, reference 4, scale 0.5 and start 2 give 5.
  transform()->set_localPosition(engine::Vector3::Scale(p, MovementScale) + DefaultPos);
}
