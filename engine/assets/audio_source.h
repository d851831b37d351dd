// Plays an audio clip into the audio mixer. Playback runs on the engine's unscaled frame time: a
// source that plays advances by each frame's duration, whatever the output does with the sound.
//
//   auto* src = go->AddComponent<engine::AudioSource>();
//   src->set_clip(song);
//   src->Play();    // from the start, or on from where Pause left it
//   src->Pause();   // keeps the place
//   src->Stop();    // back to the start
#pragma once

#include <memory>
#include <span>

#include "engine/assets/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // A copy takes the clip and settings but not the playback: it starts stopped, at the start.
  AudioSource(const AudioSource& o);

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Stops the source and puts it at the start of the new clip.
  void set_clip(std::shared_ptr<AudioClip> clip);

  float volume = 1.0f;  // gain in [0, 1] when mixed
  bool loop = false;    // at the end, go on from the start instead of stopping

  // Playing: from the start when stopped (or from the place set by set_time), on from the pause
  // point when paused, again from the start when already playing. Nothing without a clip.
  void Play();
  // Holds the place; Play or UnPause go on from it. Nothing unless playing.
  void Pause();
  void UnPause();
  // Back to the start, not playing.
  void Stop();

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // The place in the clip, seconds and sample frames. Setting it throws std::invalid_argument
  // outside [0, clip length) and is ignored without a clip.
  float time() const;
  void set_time(float seconds);
  int timeSamples() const { return static_cast<int>(position_); }

 protected:
  bool IsDriven() const override { return false; }
  // A source whose object is deactivated, or that is disabled or destroyed, stops.
  void OnDisable() override { Stop(); }

 private:
  friend class AudioMixer;
  enum class State { Stopped, Playing, Paused };
  // Adds the next `frames` output frames of sound into `mix` (interleaved at `channels` values a
  // frame, `rate` frames a second) and moves on by `seconds`; at the clip's end it loops or stops.
  void MixInto(std::span<float> mix, int frames, int channels, int rate, double seconds);

  std::shared_ptr<AudioClip> clip_;
  State state_ = State::Stopped;
  double position_ = 0;  // sample frames into the clip
};

}  // namespace engine
