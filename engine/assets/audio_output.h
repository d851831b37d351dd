// Where mixed sound goes. The mixer hands over each frame's samples, interleaved float values at
// the output's rate and channel count; an output plays them (SdlAudioOutput) or only counts them
// (SilentAudioOutput, the default, which runs on the engine's clock in tests).
#pragma once

#include <span>
#include <string>

namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual std::string name() const = 0;
  virtual int sampleRate() const = 0;
  virtual int channels() const = 0;
  // One engine frame's worth of sound: sampleRate × frame time frames of channels() values each.
  virtual void Write(std::span<const float> samples) = 0;
};

}  // namespace engine
