// Draws the song's waveform once, when the component starts, into a texture of the raw image's
// size that the raw image then shows. Column c shows the sample value at c × rate (rate: values
// per column, channels interleaved) as a red bar from the middle row to the row of that value, on
// black; rows count up from the bottom. A song without samples draws only the middle row.
//
//   auto* wave = rawImageObject->AddComponent<AudioSpectrumUGUI>();
//   wave->config = globe;
//   wave->rawImage = rawImage;   // its rectangle's size is the texture's size
#pragma once

#include <memory>
#include <span>

#include "engine/assets/audio_clip.h"
#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/ui/raw_image.h"
#include "mapeditor/imitate_globe.h"

class AudioSpectrumUGUI : public engine::Component {
 public:
  engine::Ref<ImitateGlobe> config;
  engine::Ref<engine::RawImage> rawImage;

  // The drawn texture (null before the start, or when the raw image has no room for one).
  const std::shared_ptr<engine::Texture2D>& drawnTexture() const { return texture; }

  // Fills `pixels` (width × height RGBA bytes, rows bottom-up) with the waveform of `samples`,
  // one value every `rate` entries per column. std::invalid_argument when `pixels` is smaller.
  static void DrawWaveform(std::span<const float> samples, int rate, int width, int height, std::span<uint8_t> pixels);
  // A new width × height RGBA texture without mipmaps holding the waveform of `samples` (rate: their
  // count over the width), uploaded once.
  static std::shared_ptr<engine::Texture2D> DrawTexture(std::span<const float> samples, int width, int height);

 protected:
  void Start() override;

 private:
  void DrawWaveform();

  std::shared_ptr<engine::AudioClip> audioClip;
  // The clip's own values, not a copy: a three-minute stereo song holds 127 MB of them, and the
  // waveform reads one per column.
  std::span<const float> samples;
  std::shared_ptr<engine::Texture2D> texture;
  int width = 0;
  int height = 0;
  int rate = 0;
};
