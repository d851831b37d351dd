/*
 * Advances the animation state by scaled frame time and maps one animation name onto track 0.
 */
#include "engine/assets/skeleton_animation.h"

#include "engine/core/time.h"

namespace engine {

std::string SkeletonAnimation::AnimationName() {
  TrackEntry* entry = state_.GetCurrent(0);
  return entry ? entry->animationName : std::string();
}

// loop is read during this call, so set it before the name.
void SkeletonAnimation::set_AnimationName(const std::string& name) {
  if (name.empty())
    state_.ClearTrack(0);
  else
    state_.SetAnimation(0, name, loop);
}

void SkeletonAnimation::Update() { state_.Update(Time::deltaTime() * timeScale); }

}  // namespace engine
