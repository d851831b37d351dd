/*
 * Keeps one playback clock per track and derives the place within an animation and the loop count
 * from it on demand. SetAnimation looks the name up in the shared skeleton data and copies name
 * and duration into a fresh entry, which Update then advances. An empty track is a null slot.
 */
#include "engine/assets/animation_state.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace engine {

float TrackEntry::AnimationTime() const {
  if (animationEnd <= 0) return 0;
  if (!loop) return std::min(trackTime, animationEnd);
  // With a duration of 2, a trackTime of 5 gives 1 here and two completed loops; exactly 2 gives
  // 0, the start of the next loop.
  return std::fmod(trackTime, animationEnd);
}

int TrackEntry::loopsCompleted() const {
  if (animationEnd <= 0) return 0;
  if (!loop) return trackTime >= animationEnd ? 1 : 0;
  return static_cast<int>(std::floor(trackTime / animationEnd));
}

AnimationState::AnimationState(const AnimationState& o) : timeScale(o.timeScale), data_(o.data_) {
  for (const auto& entry : o.tracks_) tracks_.push_back(entry ? std::make_unique<TrackEntry>(*entry) : nullptr);
}

AnimationState& AnimationState::operator=(const AnimationState& o) {
  if (this != &o) {
    // Copying first means a failed allocation leaves this state untouched; the old entries die
    // with the copy, so pointers to them dangle.
    AnimationState copy(o);
    std::swap(tracks_, copy.tracks_);
    data_ = std::move(copy.data_);
    timeScale = copy.timeScale;
  }
  return *this;
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
  if (trackIndex < 0) throw std::invalid_argument("animation track index must not be negative");
  if (!data_) throw std::invalid_argument("no skeleton data to play \"" + animationName + "\" from");
  const SkeletonData::Animation* animation = data_->FindAnimation(animationName);
  if (!animation)
    throw std::invalid_argument("Animation not found: " + animationName + " (skeleton \"" + data_->name + "\")");
  // All checks come before this, so a throw changes no track. Skipped indices become null slots.
  if (static_cast<size_t>(trackIndex) >= tracks_.size()) tracks_.resize(static_cast<size_t>(trackIndex) + 1);
  auto entry = std::make_unique<TrackEntry>();
  entry->trackIndex = trackIndex;
  entry->animationName = animation->name;
  entry->animationEnd = animation->duration;
  entry->loop = loop;
  // Destroys the track's previous entry, invalidating pointers to it.
  tracks_[static_cast<size_t>(trackIndex)] = std::move(entry);
  return tracks_[static_cast<size_t>(trackIndex)].get();
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(trackIndex)].get();
}

void AnimationState::ClearTrack(int trackIndex) {
  // Empties the slot without shrinking the vector, so trackCount stays the same.
  if (trackIndex >= 0 && static_cast<size_t>(trackIndex) < tracks_.size()) tracks_[static_cast<size_t>(trackIndex)].reset();
}

void AnimationState::Update(float delta) {
  for (auto& entry : tracks_)
    if (entry) entry->trackTime += delta * timeScale * entry->timeScale;
}

void AnimationState::set_data(std::shared_ptr<const SkeletonData> data) {
  data_ = std::move(data);
  // Entries hold durations taken from the previous data, so none may outlive it.
  tracks_.clear();
}

}  // namespace engine
