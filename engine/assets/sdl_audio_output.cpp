#include "engine/assets/sdl_audio_output.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued, not pulled
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device, driver ? driver : "audio"));
}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Write(std::span<const float> samples) {
  constexpr uint32_t kFrameBytes = kChannels * sizeof(float);
  constexpr uint32_t kMaxQueued = kRate / 4 * kFrameBytes;
  const uint32_t queued = SDL_GetQueuedAudioSize(device_);
  if (samples.empty() || queued >= kMaxQueued) return;
  // The latest whole frames that fit: a long engine frame (a stall) queued whole would put the
  // sound behind the picture by as long.
  const size_t room = (kMaxQueued - queued) / kFrameBytes * kChannels;
  if (samples.size() > room) samples = samples.last(room);
  SDL_QueueAudio(device_, samples.data(), static_cast<uint32_t>(samples.size_bytes()));
}

int SdlAudioOutput::queuedFrames() const {
  return static_cast<int>(SDL_GetQueuedAudioSize(device_) / (kChannels * sizeof(float)));
}

}  // namespace engine
