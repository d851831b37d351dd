/*
 * Plays a clip by keeping a fractional position in sample frames and adding resampled values to
 * the mixer's buffer. Play joins the mixer, which calls MixInto once per engine frame; Pause and
 * Stop only change the source's own state, and the mixer drops it at its next frame.
 */
#include "engine/assets/audio_source.h"

#include <cmath>
#include <stdexcept>

#include "engine/assets/audio_mixer.h"
#include "engine/core/console.h"

namespace engine {

// State and position are not copied, so a copy does not take over the playback.
AudioSource::AudioSource(const AudioSource& o) : Component(o), volume(o.volume), loop(o.loop), clip_(o.clip_) {}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  // Position and state belong to the old clip, so they are reset before the swap.
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!clip_) return;
  if (!isActiveAndEnabled()) {
    // Nothing would stop it again: a source stops when its object goes inactive.
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  // Only a source already playing starts over. A paused one keeps position_, which is how UnPause
  // resumes through Play.
  if (state_ == State::Playing) position_ = 0;
  state_ = State::Playing;
  AudioMixer::Join(this);
}

void AudioSource::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ == State::Paused) Play();
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  position_ = 0;
}

float AudioSource::time() const { return clip_ ? static_cast<float>(position_ / clip_->frequency()) : 0.0f; }

void AudioSource::set_time(float seconds) {
  if (!clip_) return;
  if (!(seconds >= 0.0f && seconds < clip_->length()))
    throw std::invalid_argument("audio source time " + std::to_string(seconds) + " outside 0.." +
                                std::to_string(clip_->length()));
  // Holds the position at the last frame: with 48000 frames at 48000 Hz, 0.99999 seconds gives
  // about 47999.52 and is stored as 47999.
  position_ = std::min(static_cast<double>(seconds) * clip_->frequency(), static_cast<double>(clip_->samples() - 1));
}

void AudioSource::MixInto(std::span<float> mix, int frames, int channels, int rate, double seconds) {
  const AudioClip& c = *clip_;
  std::span<const float> data = c.data();
  const double total = c.samples();
  // Clip frames per output frame: a 22050 Hz clip at 44100 Hz steps by 0.5, so each clip frame is
  // used twice.
  const double step = static_cast<double>(c.frequency()) / rate;
  double at = position_;
  for (int i = 0; i < frames; ++i, at += step) {
    if (at >= total) {
      if (!loop) break;
      at = std::fmod(at, total);
    }
    size_t frame = static_cast<size_t>(at) * static_cast<size_t>(c.channels());
    // Mono reaches every output channel; extra clip channels beyond the output's are left out.
    for (int ch = 0; ch < channels; ++ch)
      mix[static_cast<size_t>(i) * channels + ch] += volume * data[frame + std::min(ch, c.channels() - 1)];
  }
  // Moves on by elapsed time rather than by `frames`, which is a whole number whose remainder the
  // mixer carries over.
  position_ += seconds * c.frequency();
  if (position_ < total) return;
  if (loop)
    position_ = std::fmod(position_, total);
  else
    Stop();
}

}  // namespace engine
