// Graphics: UI components that draw a mesh over their rectangle. A graphic keeps dirty flags and
// rebuilds once, before drawing, when marked:
//   SetVerticesDirty  the mesh must be built again (colour, size, fill ... changed)
//   SetMaterialDirty  the texture or material changed
//   SetLayoutDirty    its preferred size may have changed: the enclosing layout is marked
//   SetAllDirty       all three (when enabled or moved to another parent)
// Marks take effect only while the graphic is enabled on an active object. The rebuild calls
// OnPopulateMesh with a cleared VertexHelper and keeps the result in mesh(); a derived graphic
// (image, text, line drawer) overrides OnPopulateMesh to emit its own vertices, in local units
// relative to the pivot. The base emits one quad over the rectangle in the graphic's colour.
//
//   class Dot : public Graphic {
//     void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); ... }
//   };
//   dot->set_color({1, 0, 0, 1});   // marks the vertices; rebuilt at the end of the frame
#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Canvas;

class Graphic : public UIBehaviour {
 public:
  Color color() const { return color_; }
  void set_color(Color c);
  bool raycastTarget = true;
  // The tint a selectable's state lays over the mesh's colours (the renderer multiplies it in);
  // white when none. CrossFadeColor sets it at once: no fade runs over `duration`.
  Color tintColor() const { return tint_; }
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);

  // The texture the mesh's first texture coordinates refer to; none draws untextured (white).
  virtual std::shared_ptr<Texture2D> mainTexture() const { return nullptr; }
  // The nearest enabled canvas at or above the graphic.
  Canvas* canvas() const;

  virtual void SetAllDirty();
  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();
  virtual void SetLayoutDirty();
  bool verticesDirty() const { return vertsDirty_; }
  bool materialDirty() const { return materialDirty_; }

  // Builds what is dirty (the update calls it; a call with nothing dirty does nothing).
  void Rebuild();
  // The mesh of the last build, and how many builds there have been.
  const UIMesh& mesh() const { return mesh_; }
  uint32_t meshVersion() const { return meshVersion_; }

  // The rectangle the mesh covers (local units, relative to the pivot).
  Rect GetPixelAdjustedRect() const;
  // A local point moved onto the nearest whole screen pixel when the canvas is pixel perfect (a
  // screen-space canvas only); otherwise the point itself.
  Vector2 PixelAdjustPoint(Vector2 point) const;
  // Sizes the rectangle to the graphic's content (a no-op for the base).
  virtual void SetNativeSize() {}

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;

  virtual void OnPopulateMesh(VertexHelper& vh);
  // One quad over `r` (corners bottom-left, top-left, top-right, bottom-right) with texture
  // coordinates spanning `uv`.
  static void AddRectQuad(VertexHelper& vh, Rect r, Color32 color, Rect uv);
  virtual void UpdateGeometry();
  virtual void UpdateMaterial() {}

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override { SetAllDirty(); }

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool vertsDirty_ = false;
  bool materialDirty_ = false;
  UIMesh mesh_;
  uint32_t meshVersion_ = 0;
};

}  // namespace engine
