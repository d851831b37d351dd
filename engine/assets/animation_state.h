// The animations a skeleton is playing, one per track, and how far each has run. Setting a
// track's animation replaces what the track played; Update moves every track on.
//
//   state.SetAnimation(0, "zhong", true);   // loops on track 0
//   state.Update(Time::deltaTime());
//   state.GetCurrent(0)->AnimationTime();   // place within the current loop
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/skeleton_data.h"

namespace engine {

// One track's animation and its progress.
struct TrackEntry {
  int trackIndex = 0;
  std::string animationName;
  float animationEnd = 0;  // the animation's duration
  bool loop = false;
  float trackTime = 0;     // seconds run since it was set, loops included
  float timeScale = 1;

  // The place within the animation: trackTime wrapped into the duration when looping, else held
  // at the end.
  float AnimationTime() const;
  // Whole loops run (1 once a non-looping animation has reached its end).
  int loopsCompleted() const;
  bool IsComplete() const { return trackTime >= animationEnd; }
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr) : data_(std::move(data)) {}
  // A copy has entries of its own, at the same places.
  AnimationState(const AnimationState& o);
  AnimationState& operator=(const AnimationState& o);

  // Plays the animation on the track from its start. Throws std::invalid_argument when the
  // track index is negative, there is no skeleton data, or the skeleton has no animation of that
  // name (the track then keeps what it played).
  TrackEntry* SetAnimation(int trackIndex, const std::string& animationName, bool loop);
  // The track's entry, or null when it plays nothing.
  TrackEntry* GetCurrent(int trackIndex);
  void ClearTrack(int trackIndex);
  void ClearTracks() { tracks_.clear(); }
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  // Moves every track on by `delta` seconds (times the state's and the entry's time scale).
  void Update(float delta);
  float timeScale = 1;

  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  void set_data(std::shared_ptr<const SkeletonData> data);

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::unique_ptr<TrackEntry>> tracks_;  // entries stay in place while tracks are added
};

}  // namespace engine
