// One frame of a 1920 × 1080 screen of 200 widgets drawn in software: the engine's whole path (the
// frame, the layout and meshes rebuilt, the drawing) against SDL2 alone drawing the same triangles,
// built beforehand.
// - 200 image widgets: SDL2 draws them onto the same kind of surface with the same texture in one
//   call.
// - 200 image widgets each with a two-line label (Latin and Chinese) whose text changes every
//   frame: SDL2 draws the very batches the engine sent in one frame (recorded on their way to
//   SDL_RenderGeometry, which this program wraps), with the same textures onto the same surface.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/snapshot_display.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

// What the engine hands to SDL_RenderGeometry, kept while recording (the link wraps the function).
namespace {
struct Batch {
  SDL_Texture* texture;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
};
struct GeometryRecording {
  bool on = false;
  SDL_Renderer* renderer = nullptr;
  std::vector<Batch> batches;
};
GeometryRecording recording;
}  // namespace

extern "C" int __real_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                         int numVertices, const int* indices, int numIndices);
extern "C" int __wrap_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                         int numVertices, const int* indices, int numIndices) {
  if (recording.on) {
    recording.renderer = renderer;
    recording.batches.push_back({texture, {vertices, vertices + numVertices},
                                 indices ? std::vector<int>(indices, indices + numIndices) : std::vector<int>()});
  }
  return __real_SDL_RenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kColumns = 20, kRows = 10;
constexpr float kCellW = 96, kCellH = 108, kImageW = 80, kImageH = 90;

std::shared_ptr<Texture2D> MakeTexture() {
  auto tex = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA32, false);
  std::vector<Color32> px(64 * 64);
  for (int i = 0; i < 64 * 64; ++i) px[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i / 64 * 4), 200, 255};
  tex->SetPixels32(px);
  tex->Apply();
  return tex;
}

// Centre of widget (column, row) in screen pixels, y up.
Vector2 CellCentre(int c, int r) { return {kCellW * (c + 0.5f), kHeight - kCellH * (r + 0.5f)}; }

// The screen of 200 image widgets, with a label stretched over each image when `labelled`.
struct Widgets {
  std::vector<Image*> images;
  std::vector<Text*> labels;
};

Widgets BuildWidgets(bool labelled) {
  auto* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
  canvasGo->AddComponent<Canvas>();
  auto sprite = Sprite::Create(MakeTexture(), {0, 0, 64, 64});
  Widgets w;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      auto* go = GameObject::CreateWith<RectTransform>("Image", canvasGo->transform());
      auto* rt = static_cast<RectTransform*>(go->transform());
      rt->set_anchorMin({0, 0});
      rt->set_anchorMax({0, 0});
      rt->set_sizeDelta({kImageW, kImageH});
      rt->set_anchoredPosition(CellCentre(c, r));
      Image* img = go->AddComponent<Image>();
      img->set_sprite(sprite);
      w.images.push_back(img);
      if (!labelled) continue;
      auto* labelGo = GameObject::CreateWith<RectTransform>("Text", go->transform());
      auto* lt = static_cast<RectTransform*>(labelGo->transform());
      lt->set_anchorMin({0, 0});
      lt->set_anchorMax({1, 1});
      lt->set_offsetMin({0, 0});
      lt->set_offsetMax({0, 0});
      Text* label = labelGo->AddComponent<Text>();
      label->set_fontSize(18);
      label->set_alignment(TextAnchor::MiddleCenter);
      label->set_color({0.1f, 0.1f, 0.2f, 1});
      w.labels.push_back(label);
    }
  return w;
}

// Frame `frame`'s look: the images' shade and the labels' second line change every frame (the
// labels keep their number of glyphs), so layout and meshes are built again before drawing.
void Restyle(const Widgets& w, int frame) {
  const float shade = (frame & 1) ? 1.0f : 0.9f;
  for (Image* img : w.images) img->set_color({shade, shade, shade, 1});
  for (size_t i = 0; i < w.labels.size(); ++i)
    w.labels[i]->set_text("No." + std::to_string(i) + ((frame & 1) ? "\n设置" : "\n选项"));
}

// A clean engine drawing the screen of widgets in software while it exists.
struct WidgetScreen {
  explicit WidgetScreen(bool labelled) : display(FreshEngine()) {
    display.Attach();
    widgets = BuildWidgets(labelled);
  }
  ~WidgetScreen() { Engine::ResetForTests(); }
  // Resets the engine before the display is made; the display's folder: none (nothing written).
  static std::string FreshEngine() {
    Engine::ResetForTests();
    Time::UseManualClock(true);
    Screen::SetResolution(kWidth, kHeight);
    return {};
  }
  SnapshotDisplay display;
  Widgets widgets;
};

void EngineFrames(benchmark::State& state, bool labelled) {
  WidgetScreen screen(labelled);
  const SnapshotDisplay& display = screen.display;
  const Widgets& widgets = screen.widgets;
  int frame = 0;
  for (auto _ : state) {
    Restyle(widgets, frame++);
    Engine::Step(1.0f / 60.0f);
  }
  state.counters["triangles"] = static_cast<double>(display.drawer().lastTriangles());
  state.counters["batches"] = static_cast<double>(display.drawer().lastBatches());
}

void BM_EngineFrameOf200Images(benchmark::State& state) { EngineFrames(state, false); }
BENCHMARK(BM_EngineFrameOf200Images)->Unit(benchmark::kMillisecond);

void BM_EngineFrameOf200LabelledWidgets(benchmark::State& state) { EngineFrames(state, true); }
BENCHMARK(BM_EngineFrameOf200LabelledWidgets)->Unit(benchmark::kMillisecond);

// The engine draws one frame of the labelled screen while its calls into SDL are recorded; then
// SDL alone draws those batches again and again, onto the same surface with the same textures.
void BM_SdlAloneDrawsTheSameLabelledTriangles(benchmark::State& state) {
  WidgetScreen screen(true);
  const SnapshotDisplay& display = screen.display;
  const Widgets& widgets = screen.widgets;
  Restyle(widgets, 0);
  Engine::Step(1.0f / 60.0f);  // the glyphs are in the font's texture before the frame recorded
  Restyle(widgets, 1);
  recording = {};
  recording.on = true;
  Engine::Step(1.0f / 60.0f);
  recording.on = false;
  size_t triangles = 0;
  for (const Batch& b : recording.batches) triangles += (b.indices.empty() ? b.verts.size() : b.indices.size()) / 3;
  if (!recording.renderer || triangles != display.drawer().lastTriangles()) {
    state.SkipWithError("the engine's frame was not recorded whole");
    return;
  }
  SDL_Renderer* renderer = recording.renderer;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Batch& b : recording.batches)
      __real_SDL_RenderGeometry(renderer, b.texture, b.verts.data(), static_cast<int>(b.verts.size()),
                                b.indices.empty() ? nullptr : b.indices.data(), static_cast<int>(b.indices.size()));
    SDL_RenderPresent(renderer);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["batches"] = static_cast<double>(recording.batches.size());
  recording = {};
}
BENCHMARK(BM_SdlAloneDrawsTheSameLabelledTriangles)->Unit(benchmark::kMillisecond);

void BM_SdlAloneDrawsTheSameTriangles(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  auto tex = MakeTexture();
  std::vector<uint8_t> rgba;
  TextureCache::ToRgbaTopDown(*tex, rgba);
  SDL_Texture* sdlTex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
  SDL_UpdateTexture(sdlTex, nullptr, rgba.data(), 64 * 4);
  SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const Vector2 m = CellCentre(c, r);
      const float x0 = m.x - kImageW / 2, x1 = m.x + kImageW / 2;
      const float y0 = kHeight - (m.y - kImageH / 2), y1 = kHeight - (m.y + kImageH / 2);
      const int b = static_cast<int>(verts.size());
      const SDL_Color white{255, 255, 255, 255};
      verts.push_back({{x0, y0}, white, {0, 1}});
      verts.push_back({{x0, y1}, white, {0, 0}});
      verts.push_back({{x1, y1}, white, {1, 0}});
      verts.push_back({{x1, y0}, white, {1, 1}});
      for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(b + i);
    }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, sdlTex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
    SDL_RenderPresent(renderer);
    benchmark::DoNotOptimize(surface->pixels);
  }
  SDL_DestroyTexture(sdlTex);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlAloneDrawsTheSameTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
