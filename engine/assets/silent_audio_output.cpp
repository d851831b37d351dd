/*
 * Counts the frames it is given and keeps the latest block instead of playing it.
 */
#include "engine/assets/silent_audio_output.h"

#include <stdexcept>

namespace engine {

SilentAudioOutput::SilentAudioOutput(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {
  if (sampleRate < 1 || channels < 1) throw std::invalid_argument("audio output needs a positive rate and channels");
}

void SilentAudioOutput::Write(std::span<const float> samples) {
  last_.assign(samples.begin(), samples.end());
  // With 2 channels, 960 samples add 480 frames; the constructor's check keeps the divisor above
  // zero.
  framesWritten_ += static_cast<int64_t>(samples.size() / static_cast<size_t>(channels_));
}

}  // namespace engine
