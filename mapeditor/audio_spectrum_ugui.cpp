#include "mapeditor/audio_spectrum_ugui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr uint8_t kRed[4] = {255, 0, 0, 255};
constexpr uint8_t kBlack[4] = {0, 0, 0, 255};

uint32_t Pixel(const uint8_t (&rgba)[4]) {
  uint32_t p;
  std::memcpy(&p, rgba, 4);
  return p;
}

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

// Columns grouped by a row number in 0..rows-1 (a counting sort): the columns of row r are
// order[start[r]] up to order[start[r + 1]], counted from the first column given.
struct ColumnsByRow {
  std::vector<int> start;
  std::vector<int> order;

  ColumnsByRow(std::span<const int> rowOfColumn, int rows)
      : start(static_cast<size_t>(rows) + 1, 0), order(rowOfColumn.size()) {
    for (int row : rowOfColumn) ++start[static_cast<size_t>(row) + 1];
    for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    std::vector<int> next(start.begin(), start.end() - 1);
    for (size_t c = 0; c < rowOfColumn.size(); ++c)
      order[static_cast<size_t>(next[static_cast<size_t>(rowOfColumn[c])]++)] = static_cast<int>(c);
  }
  template <class F>
  void ForEach(int row, F f) const {
    for (int i = start[static_cast<size_t>(row)]; i < start[static_cast<size_t>(row) + 1]; ++i) f(order[static_cast<size_t>(i)]);
  }
};

}  // namespace

void AudioSpectrumUGUI::Start() {
  if (!config || !rawImage) {
    engine::Debug::LogError("AudioSpectrumUGUI: no song or no raw image to draw its waveform in");
    return;
  }
  audioClip = config->clipMusic;
  samples = audioClip ? audioClip->data() : std::span<const float>();
  // A raw image on an object without a rectangle (one added from the logic) has no size: no room.
  const auto* rect = dynamic_cast<const engine::RectTransform*>(rawImage->transform());
  const engine::Rect r = rect ? rect->rect() : engine::Rect{};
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
  DrawWaveform();
  rawImage->set_texture(texture);
}

void AudioSpectrumUGUI::DrawWaveform() {
  texture = DrawTexture(samples, width, height);
  texture->name = "waveform";
}

std::shared_ptr<engine::Texture2D> AudioSpectrumUGUI::DrawTexture(std::span<const float> values, int width,
                                                                  int height) {
  auto texture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);
  const int rate = static_cast<int>(values.size() / static_cast<size_t>(width));
  DrawWaveform(values, rate, width, height, texture->GetRawTextureData());
  texture->Apply(false);
  return texture;
}

void AudioSpectrumUGUI::DrawWaveform(std::span<const float> values, int rate, int width, int height,
                                     std::span<uint8_t> pixels) {
  if (width < 1 || height < 1) return;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (pixels.size() / rowBytes < static_cast<size_t>(height))
    throw std::invalid_argument("a waveform of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels does not fit in " + std::to_string(pixels.size()) + " bytes");
  // Column c is red from row first[c] up to, not including, row stop[c]: the rows from the middle
  // row to the sample's, within the texture.
  const int mid = height / 2;
  std::vector<int> first(static_cast<size_t>(width)), stop(static_cast<size_t>(width));
  for (int c = 0; c < width; ++c) {
    const size_t at = static_cast<size_t>(c) * static_cast<size_t>(rate);
    const int v = RowOf(at < values.size() ? values[at] : 0.0f, height);
    first[static_cast<size_t>(c)] = std::max(std::min(v, mid), 0);
    stop[static_cast<size_t>(c)] = std::min(std::max(v, mid), height - 1) + 1;
  }
  // Each row is copied from one line of pixels that changes only where a bar begins or ends: a copy
  // per row instead of a choice per pixel. The columns go in bands narrow enough for that line to
  // stay in the nearest cache while every row of the band is written.
  constexpr int kBand = 1024;
  const uint32_t red = Pixel(kRed), black = Pixel(kBlack);
  std::vector<uint32_t> line(static_cast<size_t>(std::min(width, kBand)));
  for (int c0 = 0; c0 < width; c0 += kBand) {
    const size_t n = static_cast<size_t>(std::min(kBand, width - c0));
    const ColumnsByRow starting(std::span<const int>(first).subspan(static_cast<size_t>(c0), n), height + 1);
    const ColumnsByRow ending(std::span<const int>(stop).subspan(static_cast<size_t>(c0), n), height + 1);
    std::fill_n(line.begin(), n, black);
    uint8_t* out = pixels.data() + static_cast<size_t>(c0) * 4;
    for (int r = 0; r < height; ++r, out += rowBytes) {
      starting.ForEach(r, [&](int c) { line[static_cast<size_t>(c)] = red; });
      ending.ForEach(r, [&](int c) { line[static_cast<size_t>(c)] = black; });
      std::memcpy(out, line.data(), n * 4);
    }
  }
}
