// Mixes the playing audio sources into the audio output, once per engine frame, on the main
// thread. Each frame it asks every playing source for the frame's stretch of sound (unscaled frame
// time × the output's rate, carrying the fraction over) and writes the sum to the output, silence
// included, so an output's count of frames follows engine time.
//
// The output is a silent one until the application asks for the device:
//   engine::AudioMixer::UseSdlOutput();   // false, with a warning line, when there is no device
#pragma once

#include <memory>
#include <span>

#include "engine/assets/audio_output.h"

namespace engine {

class AudioSource;

class AudioMixer {
 public:
  static AudioOutput& output();
  // Replaces the output (null puts back a silent one).
  static void SetOutput(std::unique_ptr<AudioOutput> output);
  // Switches to the machine's audio device through SDL2. When SDL cannot open one, logs the warning
  // "Audio output unavailable, sound stays silent: " and SDL's reason, keeps the output as it was
  // and returns false.
  static bool UseSdlOutput();

 private:
  friend class AudioSource;
  // A source that starts playing joins the mix; one that stops or goes away leaves it by itself.
  static void Join(AudioSource* source);
  static void EnsureService();
  static void MixFrame();
};

}  // namespace engine
