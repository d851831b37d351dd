/*
 * Draws a texture as one quad over the graphic's pixel-adjusted rectangle; the setters ignore
 * equal values and otherwise mark the mesh dirty.
 */
#include "engine/ui/raw_image.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void RawImage::set_texture(std::shared_ptr<Texture2D> t) {
  if (t == texture_) return;
  texture_ = std::move(t);
  SetVerticesDirty();
  SetMaterialDirty();
}

void RawImage::set_uvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  // With the anchors collapsed, sizeDelta is the whole size: a 256 x 128 texture at uv extent 0.5
  // x 1 gives 128 x 128.
  rt->set_anchorMax(rt->anchorMin());
  rt->set_sizeDelta({std::round(texture_->width() * uvRect_.width), std::round(texture_->height() * uvRect_.height)});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  AddRectQuad(vh, GetPixelAdjustedRect(), Color32::From(color()), uvRect_);
}

}  // namespace engine
