// The map editor's two costs: drawing a three-minute stereo song's waveform into the track's
// 15000 x 256 texture, against a plain loop writing as many pixels (the pixels alone, and the whole
// way from the song's values to an uploaded texture, against a new texture filled by the plain loop
// and uploaded); and writing the JSON text of a map of 1,000 elements, against nlohmann's dump of
// the same data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "mapeditor/audio_spectrum_ugui.h"
#include "mapeditor/map_records.h"

namespace {

constexpr int kWidth = 15000, kHeight = 256;

const std::vector<float>& Song() {
  static const std::vector<float> song = [] {
    std::vector<float> s(size_t{44100} * 180 * 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(static_cast<float>(i) * 0.001f);
    return s;
  }();
  return song;
}

void BM_Waveform(benchmark::State& state) {
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 4);
  const int rate = static_cast<int>(Song().size() / kWidth);
  for (auto _ : state) {
    AudioSpectrumUGUI::DrawWaveform(Song(), rate, kWidth, kHeight, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_Waveform);

void BM_Baseline_PlainPixelLoop(benchmark::State& state) {
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 4);
  constexpr uint8_t kRed[4] = {255, 0, 0, 255};
  for (auto _ : state) {
    uint8_t* p = pixels.data();
    for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i, p += 4) std::memcpy(p, kRed, 4);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_Baseline_PlainPixelLoop);

void BM_WaveformTexture(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(AudioSpectrumUGUI::DrawTexture(Song(), kWidth, kHeight));
}
BENCHMARK(BM_WaveformTexture);

void BM_Baseline_PlainPixelLoopIntoTexture(benchmark::State& state) {
  constexpr uint8_t kRed[4] = {255, 0, 0, 255};
  for (auto _ : state) {
    auto texture = std::make_shared<engine::Texture2D>(kWidth, kHeight, engine::TextureFormat::RGBA32, false);
    uint8_t* p = texture->GetRawTextureData().data();
    for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i, p += 4) std::memcpy(p, kRed, 4);
    texture->Apply(false);
    benchmark::DoNotOptimize(texture);
  }
}
BENCHMARK(BM_Baseline_PlainPixelLoopIntoTexture);

AudioClipTrackInfo Map() {
  AudioClipTrackInfo map;
  map.name = "song";
  map.time = 180;
  for (int i = 0; i < 1000; ++i) {
    const float t = static_cast<float>(i) * 0.17f;
    map.listData.emplace_back(2, t, ElementGoldInfo(t, {{-120, 45, 0}, {30, 60, 0}}).ToJson());
  }
  return map;
}

void BM_MapJsonText(benchmark::State& state) {
  const AudioClipTrackInfo map = Map();
  for (auto _ : state) benchmark::DoNotOptimize(map.ToJson());
}
BENCHMARK(BM_MapJsonText);

void BM_Baseline_NlohmannDump(benchmark::State& state) {
  const AudioClipTrackInfo map = Map();
  nlohmann::ordered_json j{{"name", map.name}, {"time", map.time}, {"listData", nlohmann::ordered_json::array()}};
  for (const ElementInfo& e : map.listData)
    j["listData"].push_back({{"type", e.type}, {"timeNode", e.timeNode}, {"data", e.data}});
  for (auto _ : state) benchmark::DoNotOptimize(j.dump());
}
BENCHMARK(BM_Baseline_NlohmannDump);

}  // namespace

BENCHMARK_MAIN();
