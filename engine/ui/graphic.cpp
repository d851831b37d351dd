/*
 * Turns marks into meshes: a change sets a dirty flag and registers the graphic, and a later
 * Rebuild clears the flag and builds what it covers. Vertex and material marks go to the canvas
 * update registry, layout marks to the layout rebuilder. Marks made while the graphic is inactive
 * are dropped, which is why enabling it marks everything again.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

void Graphic::set_color(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::CrossFadeColor(Color target, float /*duration*/, bool /*ignoreTimeScale*/, bool useAlpha) {
  // With a tint alpha of 0.5 and a target of (1, 0, 0, 1), leaving alpha out gives (1, 0, 0, 0.5).
  // Nothing is marked, since the tint is not part of the mesh.
  if (!useAlpha) target.a = tint_.a;
  tint_ = target;
}

Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t; t = t->parent())
    for (auto* c : t->gameObject()->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
  if (!IsActive()) return;
  vertsDirty_ = true;
  CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetMaterialDirty() {
  if (!IsActive()) return;
  materialDirty_ = true;
  CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetLayoutDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::Rebuild() {
  if (!IsActive()) return;  // the marks stay; enabling marks everything again anyway
  if (vertsDirty_) {
    // Cleared before the build, so a mark made from inside OnPopulateMesh is kept for a later
    // update.
    vertsDirty_ = false;
    UpdateGeometry();
  }
  if (materialDirty_) {
    materialDirty_ = false;
    UpdateMaterial();
  }
}

void Graphic::UpdateGeometry() {
  VertexHelper vh;
  OnPopulateMesh(vh);
  vh.FillMesh(mesh_);
  // A changed count tells a reader of mesh() that what it took earlier is outdated.
  ++meshVersion_;
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point) const {
  Canvas* c = canvas();
  RectTransform* rt = rectTransform();
  if (!c || !rt || !c->pixelPerfect || c->renderMode() == RenderMode::WorldSpace || c->scaleFactor() == 0) return point;
  Canvas* root = c->rootCanvas();
  const Camera* cam = root->renderMode() == RenderMode::ScreenSpaceCamera ? root->worldCamera.get() : nullptr;
  const Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, rt->TransformPoint({point.x, point.y, 0}));
  // A point at screen (10.4, 20.6) moves to (10, 21) and is then turned back into local units.
  const Vector2 snapped{std::round(screen.x), std::round(screen.y)};
  Vector2 local = point;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, snapped, cam, local);
  return local;
}

void Graphic::AddRectQuad(VertexHelper& vh, Rect r, Color32 c, Rect u) {
  // Indices start after the vertices already there, so quads can be added one after another: with
  // 4 present, the triangles are 4, 5, 6 and 6, 7, 4.
  int i = vh.currentVertCount();
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {u.xMin(), u.yMin(), 0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {u.xMin(), u.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {u.xMax(), u.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {u.xMax(), u.yMin(), 0, 0});
  vh.AddTriangle(i, i + 1, i + 2);
  vh.AddTriangle(i + 2, i + 3, i);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  AddRectQuad(vh, GetPixelAdjustedRect(), Color32::From(color_), {0, 0, 1, 1});
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::OnDisable() {
  // The enclosing layout may size itself by this graphic; it is marked while the graphic still
  // counts as active.
  if (auto* p = rectTransform() ? dynamic_cast<RectTransform*>(rectTransform()->parent()) : nullptr)
    LayoutRebuilder::MarkLayoutForRebuild(p);
}

void Graphic::OnRectTransformDimensionsChange() {
  if (!IsActive()) return;
  SetVerticesDirty();
  // Inside a layout pass the pass itself is what changed the size.
  if (!CanvasUpdateRegistry::IsRebuildingLayout()) SetLayoutDirty();
}

}  // namespace engine
