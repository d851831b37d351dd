// An audio output that plays nothing: it keeps count of what it was given and the last frame's
// samples, so tests can hear what would have played.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/audio_output.h"

namespace engine {

class SilentAudioOutput : public AudioOutput {
 public:
  explicit SilentAudioOutput(int sampleRate = 48000, int channels = 2);

  std::string name() const override { return "silent"; }
  int sampleRate() const override { return sampleRate_; }
  int channels() const override { return channels_; }
  void Write(std::span<const float> samples) override;

  // Sample frames written since it was made: the seconds of sound times the rate.
  int64_t framesWritten() const { return framesWritten_; }
  // The values of the last Write (empty before the first).
  const std::vector<float>& lastWrite() const { return last_; }

 private:
  int sampleRate_;
  int channels_;
  int64_t framesWritten_ = 0;
  std::vector<float> last_;
};

}  // namespace engine
