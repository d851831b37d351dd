// Raw images: a graphic that shows a texture (a camera picture, a waveform, a QR code) over its
// rectangle, through the texture coordinates uvRect (x, y: lower-left; width, height: extent; a
// rectangle moved or larger than 0..1 scrolls or repeats the texture where the renderer wraps).
#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture2D> texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture2D> t);
  Rect uvRect() const { return uvRect_; }
  void set_uvRect(Rect r);

  std::shared_ptr<Texture2D> mainTexture() const override { return texture_; }
  // The texture's size in pixels times the uv rectangle's extent.
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
