// Images: a graphic that shows a sprite tinted by its colour (a plain rectangle of the colour
// without a sprite). Types:
//   Simple  the sprite stretched over the rectangle (preserveAspect keeps its proportions,
//           centred on the pivot)
//   Sliced  nine-slice: the borders keep their size, the middle stretches (fillCenter: whether
//           the middle is drawn); a sprite without borders draws as Simple
//   Tiled   drawn as Sliced here
//   Filled  part of the sprite by fillAmount (0..1):
//           Horizontal / Vertical  from the origin edge (0 left / bottom, 1 right / top)
//           Radial90   swept about the origin corner (0 bottom-left, 1 top-left, 2 top-right,
//                      3 bottom-right)
//           Radial180  swept about the middle of the origin edge (0 bottom, 1 left, 2 top,
//                      3 right)
//           Radial360  swept about the centre from the origin edge (0 bottom, 1 right, 2 top,
//                      3 left)
//           fillClockwise picks the sweep's direction. A radial fill is made of quads, one per
//           90-degree sector that has begun (the last one cut at the fill's angle); the angle is
//           measured in the sector's own proportions, so a sector half filled ends at its
//           corner. An amount of 0 draws nothing, 1 draws the whole rectangle as one quad.
// The image reports the sprite's size (in canvas units) as its preferred size to layouts.
#pragma once

#include <memory>

#include "engine/assets/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_interfaces.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> s);
  // Shown instead of sprite while set.
  std::shared_ptr<Sprite> overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
  void set_overrideSprite(std::shared_ptr<Sprite> s);
  Type type() const { return type_; }
  void set_type(Type t);
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool v);
  bool fillCenter() const { return fillCenter_; }
  void set_fillCenter(bool v);
  FillMethod fillMethod() const { return fillMethod_; }
  void set_fillMethod(FillMethod m);
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void set_fillAmount(float v);
  bool fillClockwise() const { return fillClockwise_; }
  void set_fillClockwise(bool v);
  int fillOrigin() const { return fillOrigin_; }
  void set_fillOrigin(int v);

  // Sprite pixels per canvas unit: the sprite's density over the canvas's reference density.
  float pixelsPerUnit() const;

  std::shared_ptr<Texture2D> mainTexture() const override;
  void SetNativeSize() override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  // The rectangle to draw into, adjusted for preserveAspect.
  Rect DrawingRect() const;
  void GenerateSimple(VertexHelper& vh, Rect r, Vector4 uv) const;
  void GenerateSliced(VertexHelper& vh, Rect r) const;
  void GenerateFilled(VertexHelper& vh, Rect r, Vector4 uv) const;
  void GenerateRadial(VertexHelper& vh, Rect r, Vector4 uv) const;

  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  int fillOrigin_ = 0;
};

}  // namespace engine
