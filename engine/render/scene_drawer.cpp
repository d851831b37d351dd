#include "engine/render/scene_drawer.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// Where a canvas's world points land on the screen (pixels, origin at the bottom-left): as they
// are for an overlay (world units are pixels), or through a camera.
struct SceneDrawer::Projection {
  const Camera* camera = nullptr;
  Vector3 ToScreen(Vector3 world) const { return camera ? camera->WorldToScreenPoint(world) : world; }
};

namespace {

bool DrawsThroughCamera(const Canvas* c) {
  return c->renderMode() != RenderMode::ScreenSpaceOverlay && (c->worldCamera || c->renderMode() == RenderMode::WorldSpace);
}

const Camera* CameraOf(const Canvas* c) {
  if (c->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (const Camera* cam = c->worldCamera.get()) return cam;
  return c->renderMode() == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

}  // namespace

void SceneDrawer::Draw() {
  int width = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height_);
  triangles_ = batches_ = 0;
  Color clear = Color::Black();
  if (const Camera* cam = Camera::main();
      cam && (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox))
    clear = cam->backgroundColor;
  Color32 c = Color32::From(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);

  std::vector<Canvas*> roots;
  for (Canvas* cv : Canvas::allCanvases())
    if (cv->isRootCanvas()) roots.push_back(cv);
  // Camera canvases under the overlays; each group by its own order, ties in the order enabled.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    const bool ca = DrawsThroughCamera(a), cb = DrawsThroughCamera(b);
    if (ca != cb) return ca;
    if (ca) {
      const Camera* ka = CameraOf(a);
      const Camera* kb = CameraOf(b);
      const float da = ka ? ka->depth : 0, db = kb ? kb->depth : 0;
      if (da != db) return da < db;
    }
    return a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* cv : roots) DrawCanvas(cv);
  Flush();
  textures_.DropUnused();
}

void SceneDrawer::DrawCanvas(Canvas* canvas) {
  Projection p;
  p.camera = CameraOf(canvas);
  // A world-space canvas with no camera to see it is not on the screen.
  if (!p.camera && canvas->renderMode() == RenderMode::WorldSpace) return;
  DrawTree(canvas->transform(), p);
}

void SceneDrawer::DrawTree(Transform* t, const Projection& p) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  for (const auto& comp : go->components())
    if (auto* g = dynamic_cast<const Graphic*>(comp.get()); g && g->isActiveAndEnabled()) Append(*g, p);
  for (int i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i), p);
}

void SceneDrawer::Append(const Graphic& g, const Projection& p) {
  const UIMesh& mesh = g.mesh();
  if (mesh.indices.empty()) return;
  SDL_Texture* tex = textures_.Get(g.mainTexture());
  if (tex != batchTexture_) {
    Flush();
    batchTexture_ = tex;
  }
  const Matrix4x4 m = g.transform()->localToWorldMatrix();
  const int base = static_cast<int>(verts_.size());
  const float h = static_cast<float>(height_);
  for (const UIVertex& v : mesh.vertices) {
    const Vector3 s = p.ToScreen(m.MultiplyPoint(v.position));
    // Engine pictures have y up and textures rows bottom-up; the renderer has both top-down.
    verts_.push_back(SDL_Vertex{{s.x, h - s.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv0.x, 1 - v.uv0.y}});
  }
  for (int i : mesh.indices) indices_.push_back(base + i);
  triangles_ += mesh.indices.size() / 3;
}

void SceneDrawer::Flush() {
  if (!indices_.empty()) {
    SDL_RenderGeometry(renderer_, batchTexture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++batches_;
  }
  verts_.clear();
  indices_.clear();
  batchTexture_ = nullptr;
}

}  // namespace engine
