// What one camera shows of the scene, in the order it is drawn: the sprite and mesh renderers on
// active objects as screen triangles, and the canvases drawn through the camera as whole items in
// their place. Items draw back to front: by sorting order, then from the farthest (distance along
// the camera's view) to the nearest, ties in hierarchy order. Without a depth buffer a mesh is
// sorted triangle by triangle and its back faces are culled (a front face is wound clockwise as
// seen); sprites show from both sides. Geometry is cut at the near and far planes, so what is
// behind the camera is not drawn.
//
// A sprite renderer draws its sprite's rect around the pivot, flipped as asked, tinted by its
// `color` times its material's "_Color", with the material's "_OffsetX" and "_OffsetY" added to
// its texture coordinates over a repeating texture (a scrolling background). A mesh renderer
// draws its MeshFilter's mesh in its vertex colours times "_Color", textured by the material's
// main texture when it has one (offset the same way).
//
//   CameraView view(textures);
//   view.Build(*cam, screenHeight, canvasesOfCam);
//   for (const CameraView::Item& item : view.items()) ...
#pragma once

#include <span>
#include <vector>

#include <SDL.h>

#include "engine/render/texture_cache.h"
#include "engine/render/view_geometry.h"

namespace engine {

class Camera;
class Canvas;
class MeshRenderer;
class Renderer;
class SpriteRenderer;

class CameraView {
 public:
  struct Item {
    int order = 0;
    float depth = 0;
    Canvas* canvas = nullptr;         // a canvas drawn whole here, or
    SDL_Texture* texture = nullptr;   // a triangle list (vertices first .. first + count)
    size_t first = 0, count = 0;
  };

  explicit CameraView(TextureCache& textures) : textures_(textures) {}

  // The renderers of the active scene objects, in hierarchy order, for Build.
  static std::vector<Renderer*> SceneRenderers();
  // Gathers and sorts what `camera` shows of `renderers` and `canvases` on a picture `height`
  // pixels high.
  void Build(const Camera& camera, int height, std::span<Renderer* const> renderers, std::span<Canvas* const> canvases);

  const std::vector<Item>& items() const { return items_; }
  std::span<const SDL_Vertex> VerticesOf(const Item& item) const { return {vertices_.data() + item.first, item.count}; }

 private:
  void AddSprite(const SpriteRenderer& r);
  void AddMesh(const MeshRenderer& r);
  // Clips, wraps and projects one polygon and adds it as an item (culled when `cullBack` and it
  // faces away); `depth` sorts it.
  void AddPolygon(ViewPolygon polygon, const std::shared_ptr<Texture2D>& texture, int order, float depth, bool cullBack);
  bool FacesAway(const ViewPolygon& polygon) const;

  TextureCache& textures_;
  const Camera* camera_ = nullptr;
  float height_ = 0;
  std::vector<Item> items_;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace engine
