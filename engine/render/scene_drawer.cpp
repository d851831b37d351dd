#include "engine/render/scene_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/software_geometry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"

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

SceneDrawer::SceneDrawer(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer), view_(textures_) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void SceneDrawer::Draw() {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  triangles_ = batches_ = 0;
  Color clear = Color::Black();
  if (const Camera* cam = Camera::main();
      cam && (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox))
    clear = cam->backgroundColor;
  Color32 c = Color32::From(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
  // Untextured geometry blends by its vertex alpha as textured geometry does.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  DrawCameras();
  std::vector<Canvas*> overlays;
  for (Canvas* cv : Canvas::allCanvases())
    if (cv->isRootCanvas() && !DrawsThroughCamera(cv)) overlays.push_back(cv);
  // Ties in the order enabled.
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* cv : overlays) DrawCanvas(cv);
  Flush();
  textures_.DropUnused();
}

void SceneDrawer::DrawCameras() {
  // Every enabled camera, and the camera of each canvas drawn through one even when that camera
  // is off (it then shows its canvases only).
  std::vector<const Camera*> cameras;
  for (const Camera* cam : Camera::allCameras()) cameras.push_back(cam);
  std::vector<Canvas*> camCanvases;
  for (Canvas* cv : Canvas::allCanvases()) {
    if (!cv->isRootCanvas() || !DrawsThroughCamera(cv)) continue;
    const Camera* cam = CameraOf(cv);
    // A world-space canvas with no camera to see it is not on the screen.
    if (!cam) continue;
    camCanvases.push_back(cv);
    if (std::find(cameras.begin(), cameras.end(), cam) == cameras.end()) cameras.push_back(cam);
  }
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  const std::vector<Renderer*> renderers = CameraView::SceneRenderers();
  for (const Camera* cam : cameras) {
    std::vector<Canvas*> mine;
    for (Canvas* cv : camCanvases)
      if (CameraOf(cv) == cam) mine.push_back(cv);
    view_.Build(*cam, height_, renderers, mine);
    // The camera draws into its part of the screen only.
    const Rect r = cam->pixelRect();
    const SDL_Rect clip{static_cast<int>(r.x), height_ - static_cast<int>(r.y + r.height), static_cast<int>(r.width),
                        static_cast<int>(r.height)};
    if (clip.w <= 0 || clip.h <= 0) continue;
    SetClip(&clip);
    for (const CameraView::Item& item : view_.items()) {
      if (item.canvas) DrawCanvas(item.canvas);
      else AppendTriangles(item.texture, view_.VerticesOf(item));
    }
    SetClip(nullptr);
  }
}

void SceneDrawer::SetClip(const SDL_Rect* clip) {
  Flush();
  clipped_ = clip != nullptr;
  if (clip) clip_ = *clip;
  SDL_RenderSetClipRect(renderer_, clip);
}

bool SceneDrawer::PushMask(const RectMask2D& mask, const Projection& p) {
  // The mask's screen box in the renderer's pixels (top-down), within what is already clipped.
  const Rect box = mask.ScreenBox(p.camera);
  const float h = static_cast<float>(height_);
  float x0 = box.xMin(), x1 = box.xMax(), y0 = h - box.yMax(), y1 = h - box.yMin();
  const SDL_Rect outer = clipped_ ? clip_ : SDL_Rect{0, 0, width_, height_};
  x0 = std::max(x0, static_cast<float>(outer.x)), y0 = std::max(y0, static_cast<float>(outer.y));
  x1 = std::min(x1, static_cast<float>(outer.x + outer.w)), y1 = std::min(y1, static_cast<float>(outer.y + outer.h));
  // Nothing shows through a mask of no area (or of a size that is not a number).
  if (!(x1 > x0) || !(y1 > y0)) return false;
  const int left = static_cast<int>(std::round(x0)), top = static_cast<int>(std::round(y0));
  const SDL_Rect clip{left, top, static_cast<int>(std::round(x1)) - left, static_cast<int>(std::round(y1)) - top};
  if (clip.w <= 0 || clip.h <= 0) return false;
  SetClip(&clip);
  return true;
}

void SceneDrawer::DrawCanvas(Canvas* canvas) {
  Projection p;
  p.camera = CameraOf(canvas);
  DrawTree(canvas->transform(), p);
}

void SceneDrawer::DrawTree(Transform* t, const Projection& p) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  // A mask clips its object and everything under it; the clip before it comes back after.
  const bool wasClipped = clipped_;
  const SDL_Rect before = clip_;
  bool masked = false;
  for (const auto& comp : go->components())
    if (auto* m = dynamic_cast<const RectMask2D*>(comp.get()); m && m->isActiveAndEnabled()) {
      if (!PushMask(*m, p)) {
        if (masked) SetClip(wasClipped ? &before : nullptr);
        return;
      }
      masked = true;
    }
  for (const auto& comp : go->components())
    if (auto* g = dynamic_cast<const Graphic*>(comp.get()); g && g->isActiveAndEnabled()) Append(*g, p);
  for (int i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i), p);
  if (masked) SetClip(wasClipped ? &before : nullptr);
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
  // The tint a control's state lays over the graphic (a button's selected or pressed colour).
  const Color tint = g.tintColor();
  const auto tinted = [](uint8_t c, float t) {
    return static_cast<uint8_t>(std::lround(std::clamp(c * t, 0.0f, 255.0f)));
  };
  for (const UIVertex& v : mesh.vertices) {
    const Vector3 s = p.ToScreen(m.MultiplyPoint(v.position));
    const SDL_Color c{tinted(v.color.r, tint.r), tinted(v.color.g, tint.g), tinted(v.color.b, tint.b),
                      tinted(v.color.a, tint.a)};
    // Engine pictures have y up and textures rows bottom-up; the renderer has both top-down.
    verts_.push_back(SDL_Vertex{{s.x, h - s.y}, c, {v.uv0.x, 1 - v.uv0.y}});
  }
  for (int i : mesh.indices) indices_.push_back(base + i);
  triangles_ += mesh.indices.size() / 3;
}

void SceneDrawer::AppendTriangles(SDL_Texture* texture, std::span<const SDL_Vertex> triangles) {
  if (texture != batchTexture_) {
    Flush();
    batchTexture_ = texture;
  }
  const int base = static_cast<int>(verts_.size());
  verts_.insert(verts_.end(), triangles.begin(), triangles.end());
  for (int i = 0; i < static_cast<int>(triangles.size()); ++i) indices_.push_back(base + i);
  triangles_ += triangles.size() / 3;
}

void SceneDrawer::Flush() {
  if (software_ && !indices_.empty())
    FitSoftwareTexelRange(verts_, indices_, batchTexture_, clipped_ ? clip_ : SDL_Rect{0, 0, width_, height_});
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
