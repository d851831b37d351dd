#include "mapeditor/audio_spectrum_ugui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/console.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr uint8_t kRed[4] = {255, 0, 0, 255};
constexpr uint8_t kBlack[4] = {0, 0, 0, 255};

// The row a sample reaches: (s + 1) × height / 2, halves to the even row. Rows beyond the texture
// draw as its edge, so the value is kept within one row of it before it becomes an int.
int RowOf(float s, int height) {
  if (!std::isfinite(s)) s = 0;
  float v = std::nearbyint((s + 1.0f) * static_cast<float>(height) * 0.5f);
  v = std::clamp(v, -1.0f, static_cast<float>(height));
  return static_cast<int>(v);
}

int Truncated(float units) {
  if (!(units > 0)) return 0;
  return units >= static_cast<float>(engine::Texture2D::kMaxSize + 1) ? engine::Texture2D::kMaxSize + 1
                                                                      : static_cast<int>(units);
}

}  // namespace

void AudioSpectrumUGUI::Start() {
  if (!config || !rawImage) {
    engine::Debug::LogError("AudioSpectrumUGUI: no song or no raw image to draw its waveform in");
    return;
  }
  audioClip = config->clipMusic;
  samples.clear();
  if (audioClip) {
    samples.resize(static_cast<size_t>(audioClip->samples()) * static_cast<size_t>(audioClip->channels()));
    if (!samples.empty()) audioClip->GetData(samples, 0);
  }
  const engine::Rect r = static_cast<engine::RectTransform*>(rawImage->transform())->rect();
  width = Truncated(r.width);
  height = Truncated(r.height);
  // Integer division of the value count by the columns: a texture wider than the song repeats the
  // first value.
  rate = width == 0 ? 0 : static_cast<int>(samples.size() / static_cast<size_t>(width));
  if (width < 1 || height < 1 || width > engine::Texture2D::kMaxSize || height > engine::Texture2D::kMaxSize) {
    engine::Debug::LogWarning("AudioSpectrumUGUI: a raw image of " + std::to_string(width) + " x " +
                              std::to_string(height) + " units has no room for a waveform texture");
    texture.reset();
    return;
  }
  texture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);
  texture->name = "waveform";
  rawImage->set_texture(texture);
  DrawWaveform();
}

void AudioSpectrumUGUI::DrawWaveform() {
  DrawWaveform(samples, rate, width, height, texture->GetRawTextureData());
  texture->Apply(false);
}

void AudioSpectrumUGUI::DrawWaveform(std::span<const float> values, int rate, int width, int height,
                                     std::span<uint8_t> pixels) {
  const int mid = height / 2;
  // Each column's red rows first, then the pixels row by row, in the order they lie in memory.
  std::vector<int> lo(static_cast<size_t>(width)), hi(static_cast<size_t>(width));
  for (int c = 0; c < width; ++c) {
    const size_t at = static_cast<size_t>(c) * static_cast<size_t>(rate);
    const float s = at < values.size() ? values[at] : 0.0f;
    const int v = RowOf(s, height);
    lo[static_cast<size_t>(c)] = std::min(v, mid);
    hi[static_cast<size_t>(c)] = std::max(v, mid);
  }
  uint8_t* p = pixels.data();
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c, p += 4) {
      const bool red = r >= lo[static_cast<size_t>(c)] && r <= hi[static_cast<size_t>(c)];
      std::memcpy(p, red ? kRed : kBlack, 4);
    }
  }
}
