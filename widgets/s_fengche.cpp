/*
 * Adds a fixed step to one Euler angle each frame.
 */
#include "widgets/s_fengche.h"

void SFengche::Update() {
  engine::Transform* t = Fengche.get();
  if (!t) return;
  engine::Vector3 e = t->localEulerAngles();
  t->set_localEulerAngles({e.x, e.y, e.z + RotationStep});
}
