// Sound data from a bundle or a download, damaged or hostile: any bytes give a clip whose values
// all lie in [-1, 1] and whose shape matches its data, or throw; nothing else. Inputs that start
// with "RIFF" reach libsndfile's WAV reader, the rest its format probing.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/assets/audio_clip.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  try {
    auto clip = engine::AudioClip::Decode({data, size}, "fuzz");
    if (clip->data().size() != static_cast<size_t>(clip->samples()) * clip->channels())
      fuzz::Broken("the clip's data does not match its shape");
    for (float v : clip->data())
      if (!(v >= -1.0f && v <= 1.0f)) fuzz::Broken("a sample lies outside [-1, 1]");
  } catch (const std::runtime_error&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
