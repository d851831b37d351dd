// Sound to the machine's audio device through SDL2. The mixer's frames are queued on the device
// (SDL_QueueAudio), which plays them from SDL's own audio thread; nothing else crosses threads.
// The queue is kept short: frames beyond a quarter second are dropped instead of piling up, when
// the device falls behind and when one engine frame brings more (the oldest of them go).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/audio_output.h"

namespace engine {

class SdlAudioOutput : public AudioOutput {
 public:
  // The default device at 48 kHz stereo, or null with `error` set when SDL has no audio device.
  static std::unique_ptr<SdlAudioOutput> Open(std::string& error);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  std::string name() const override { return "SDL " + driver_; }
  int sampleRate() const override { return kRate; }
  int channels() const override { return kChannels; }
  void Write(std::span<const float> samples) override;
  // Sample frames waiting on the device.
  int queuedFrames() const;

 private:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;
  SdlAudioOutput(uint32_t device, std::string driver) : device_(device), driver_(std::move(driver)) {}
  uint32_t device_;
  std::string driver_;
};

}  // namespace engine
