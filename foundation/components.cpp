#include "foundation/components.h"

#include "engine/core/game_object.h"
#include "foundation/smono.h"

void RegisterFoundationComponentTypes() {
  engine::ComponentTypes::Register<SMono>("SMono");
  engine::ComponentTypes::Register<SMonoForAnimationClip>("SMonoForAnimationClip");
}
