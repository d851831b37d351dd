// One frame of a 1920 × 1080 screen of 200 image widgets drawn in software: the engine's whole path
// (the frame, the meshes rebuilt, the drawing) against SDL2 alone drawing the same triangles, built
// beforehand, onto the same kind of surface with the same texture in one call.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/snapshot_display.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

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

// Every frame the widgets change colour, so their meshes are built again before drawing.
void BM_EngineFrameOf200Images(benchmark::State& state) {
  Engine::ResetForTests();
  Time::UseManualClock(true);
  Screen::SetResolution(kWidth, kHeight);
  SnapshotDisplay display;
  display.Attach();
  auto* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
  canvasGo->AddComponent<Canvas>();
  auto sprite = Sprite::Create(MakeTexture(), {0, 0, 64, 64});
  std::vector<Image*> images;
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
      images.push_back(img);
    }
  int frame = 0;
  for (auto _ : state) {
    const float shade = (frame++ & 1) ? 1.0f : 0.9f;
    for (Image* img : images) img->set_color({shade, shade, shade, 1});
    Engine::Step(1.0f / 60.0f);
  }
  state.counters["triangles"] = static_cast<double>(display.drawer().lastTriangles());
  state.counters["batches"] = static_cast<double>(display.drawer().lastBatches());
  Engine::ResetForTests();
}
BENCHMARK(BM_EngineFrameOf200Images)->Unit(benchmark::kMillisecond);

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
