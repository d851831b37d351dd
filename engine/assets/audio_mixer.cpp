#include "engine/assets/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/audio_source.h"
#include "engine/assets/sdl_audio_output.h"
#include "engine/assets/silent_audio_output.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

namespace {
struct MixerState {
  std::unique_ptr<AudioOutput> output = std::make_unique<SilentAudioOutput>();
  std::vector<Ref<AudioSource>> playing;
  std::vector<float> mix;
  double framesDue = 0;  // output frames owed to the output, carried between engine frames
  Engine::ServiceId service = 0;
};

MixerState& M() {
  static MixerState state;
  return state;
}

}  // namespace

// The frame service is registered on first use and again after an engine reset cleared it.
void AudioMixer::EnsureService() {
  MixerState& m = M();
  if (m.service && Engine::HasFrameService(m.service)) return;
  m.framesDue = 0;
  m.service = Engine::AddFrameService(&AudioMixer::MixFrame);
}

AudioOutput& AudioMixer::output() { return *M().output; }

void AudioMixer::SetOutput(std::unique_ptr<AudioOutput> output) {
  M().output = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
  M().framesDue = 0;
  EnsureService();
}

bool AudioMixer::UseSdlOutput() {
  std::string error;
  auto sdl = SdlAudioOutput::Open(error);
  if (!sdl) {
    Debug::LogWarning("Audio output unavailable, sound stays silent: " + error);
    return false;
  }
  SetOutput(std::move(sdl));
  return true;
}

void AudioMixer::Join(AudioSource* source) {
  auto& list = M().playing;
  if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
  EnsureService();
}

void AudioMixer::MixFrame() {
  MixerState& m = M();
  AudioOutput& out = *m.output;
  double dt = Time::unscaledDeltaTime();
  m.framesDue += dt * out.sampleRate();
  int frames = static_cast<int>(std::floor(m.framesDue));
  m.framesDue -= frames;
  m.mix.assign(static_cast<size_t>(frames) * static_cast<size_t>(out.channels()), 0.0f);
  // Sources that stopped, paused or went away since the last frame leave the list here.
  std::erase_if(m.playing, [](const Ref<AudioSource>& s) { return !s || !s->isPlaying(); });
  for (const Ref<AudioSource>& s : m.playing) s->MixInto(m.mix, frames, out.channels(), out.sampleRate(), dt);
  for (float& v : m.mix) v = std::clamp(v, -1.0f, 1.0f);
  out.Write(m.mix);
}

}  // namespace engine
