// Draws what the cameras and the screen show onto an SDL renderer: each camera in increasing
// depth, into its part of the screen, with what it sees of the scene (sprite and mesh renderers,
// and the canvases drawn through it in their place: see CameraView), then the overlay canvases
// over all of it (by sorting order). Inside a canvas the graphics draw in hierarchy order, depth first, each graphic's
// last built mesh as textured, coloured triangles; consecutive graphics with the same texture go
// to the renderer in one batch. What lies under a RectMask2D is clipped to the mask's screen box.
// The picture is cleared first to the main camera's background (a camera that clears to a colour)
// or black.
//
//   SceneDrawer drawer(renderer);
//   CanvasUpdateRegistry::PerformUpdate();   // meshes up to date
//   drawer.Draw();                             // then SDL_RenderPresent or read the pixels
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <SDL.h>

#include "engine/core/math.h"
#include "engine/render/camera_view.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Canvas;
class Graphic;
class RectMask2D;
class Transform;

class SceneDrawer {
 public:
  explicit SceneDrawer(SDL_Renderer* renderer);

  // Draws one picture over the renderer's whole output.
  void Draw();

  // What the last Draw sent: triangles and batches (for tests and benchmarks).
  size_t lastTriangles() const { return triangles_; }
  size_t lastBatches() const { return batches_; }
  const TextureCache& textures() const { return textures_; }

 private:
  struct Projection;
  void DrawCameras();
  void DrawCanvas(Canvas* canvas);
  void AppendTriangles(SDL_Texture* texture, std::span<const SDL_Vertex> triangles);
  void DrawTree(Transform* t, const Projection& p);
  void Append(const Graphic& g, const Projection& p);
  void Flush();
  // Draws what follows clipped to `clip` (renderer pixels), or unclipped for null.
  void SetClip(const SDL_Rect* clip);
  // Clips to the mask's screen box within the current clip; false when nothing of it shows.
  bool PushMask(const RectMask2D& mask, const Projection& p);

  SDL_Renderer* renderer_;
  // Whether the renderer draws in software, whose texel arithmetic needs large triangles cut.
  bool software_ = false;
  TextureCache textures_;
  CameraView view_;
  int width_ = 0, height_ = 0;
  // The batch being gathered and its texture.
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  // The clip in force: a camera's part of the screen, narrowed by the masks being drawn inside.
  bool clipped_ = false;
  SDL_Rect clip_{};
  size_t triangles_ = 0;
  size_t batches_ = 0;
};

}  // namespace engine
