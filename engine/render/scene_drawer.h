// Draws what the cameras and the screen show onto an SDL renderer: every root canvas, the cameras'
// canvases first (by camera depth, then sorting order) and the overlay canvases over them (by
// sorting order). Inside a canvas the graphics draw in hierarchy order, depth first, each graphic's
// last built mesh as textured, coloured triangles; consecutive graphics with the same texture go
// to the renderer in one batch. The picture is cleared first to the main camera's background (a
// camera that clears to a colour) or black.
//
//   SceneDrawer drawer(renderer);
//   CanvasUpdateRegistry::PerformUpdate();   // meshes up to date
//   drawer.Draw();                             // then SDL_RenderPresent or read the pixels
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/core/math.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Canvas;
class Graphic;
class Transform;

class SceneDrawer {
 public:
  explicit SceneDrawer(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer) {}

  // Draws one picture over the renderer's whole output.
  void Draw();

  // What the last Draw sent: triangles and batches (for tests and benchmarks).
  size_t lastTriangles() const { return triangles_; }
  size_t lastBatches() const { return batches_; }
  const TextureCache& textures() const { return textures_; }

 private:
  struct Projection;
  void DrawCanvas(Canvas* canvas);
  void DrawTree(Transform* t, const Projection& p);
  void Append(const Graphic& g, const Projection& p);
  void Flush();

  SDL_Renderer* renderer_;
  TextureCache textures_;
  int height_ = 0;
  // The batch being gathered and its texture.
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  size_t triangles_ = 0;
  size_t batches_ = 0;
};

}  // namespace engine
