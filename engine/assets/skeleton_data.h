// What a skeletal-animation component plays: the skeleton's animations by name, each with its
// duration in seconds. Templates make it once and share it between their clones.
//
//   auto lightning = std::make_shared<engine::SkeletonData>(engine::SkeletonData{
//       "lightning", {{"duan", 0.4f}, {"zhong", 0.6f}, {"chang", 0.8f}}});
#pragma once

#include <string>
#include <vector>

namespace engine {

struct SkeletonData {
  struct Animation {
    std::string name;
    float duration = 0;
  };
  std::string name;
  std::vector<Animation> animations;

  // The animation of that name, or null.
  const Animation* FindAnimation(const std::string& animationName) const {
    for (const Animation& a : animations)
      if (a.name == animationName) return &a;
    return nullptr;
  }
};

}  // namespace engine
