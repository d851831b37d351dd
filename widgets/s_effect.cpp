/*
 * Starts a routine that waits useTime seconds, then destroys the owning object.
 */
#include "widgets/s_effect.h"

#include "engine/core/game_object.h"

void SEffect::Start() {
  if (useTime > 0) StartRoutine(OnWaitEff());
}

engine::Routine SEffect::OnWaitEff() {
  co_await engine::WaitForSeconds{useTime};
  engine::Object::Destroy(gameObject());
}
