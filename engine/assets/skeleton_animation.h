// A skeletal-animation component: the skeleton's animation state, moved on once per frame by the
// scaled frame time. It records which animation each track plays and how far it has run (it
// poses no bones and draws nothing).
//
//   auto* skel = go->AddComponent<engine::SkeletonAnimation>(lightningData);
//   skel->AnimationState().SetAnimation(0, "duan", true);
#pragma once

#include <memory>
#include <string>

#include "engine/assets/animation_state.h"
#include "engine/core/component.h"

namespace engine {

class SkeletonAnimation : public Component {
 public:
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data = nullptr) : state_(std::move(data)) {}
  // A clone plays what the original plays, from the same place, and goes on by itself.
  SkeletonAnimation(const SkeletonAnimation&) = default;

  engine::AnimationState& AnimationState() { return state_; }
  const std::shared_ptr<const SkeletonData>& skeletonData() const { return state_.data(); }
  // Replaces the skeleton; every track is cleared.
  void set_skeletonData(std::shared_ptr<const SkeletonData> data) { state_.set_data(std::move(data)); }

  // The animation of track 0 ("" when none). Setting it plays that animation on track 0 with
  // `loop` (SetAnimation's errors pass on); setting "" clears the track.
  std::string AnimationName();
  void set_AnimationName(const std::string& name);
  bool loop = false;
  float timeScale = 1;

 protected:
  void Update() override;

 private:
  engine::AnimationState state_;
};

}  // namespace engine
