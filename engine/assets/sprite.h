// Sprites: a named rectangle of a texture with a pivot, a pixels-per-unit density and nine-slice
// borders, as images and sprite renderers show them. Several sprites may share one texture (a
// sheet); the texture lives as long as any of them.
//
//   auto sheet = std::make_shared<engine::Texture2D>(engine::PngFile::Load("actions.png"));
//   auto jump = engine::Sprite::Create(sheet, {0, 0, 64, 64}, {0.5f, 0.5f});
//   jump->name = "3";
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace engine {

class Sprite {
 public:
  // A sprite of `rect` (texture pixels, origin at the bottom-left) with its pivot relative to the
  // rect ((0.5, 0.5) is the centre) and nine-slice borders in pixels (x left, y bottom, z right,
  // w top). The sprite takes the texture's name. Throws std::invalid_argument when the texture is
  // null, the rect is empty or reaches outside the texture, pixelsPerUnit is not positive, or the
  // borders are negative or wider than the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, Vector4 border = {});
  // The whole texture as one sprite.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
  // The whole of a PNG file, named by the file's stem (PngFile::Load's errors pass on).
  static std::shared_ptr<Sprite> LoadPng(const std::string& path);
  // A named sprite list: every ".png" file directly in `folder`, in file-name order, each sprite
  // named by its file's stem ("3.png" is the sprite "3"). Throws std::runtime_error when the folder
  // cannot be read or one of the files is not a readable PNG.
  static std::vector<std::shared_ptr<Sprite>> LoadFolder(const std::string& folder);

  std::string name;

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  // The pivot in pixels from the rect's bottom-left corner.
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The size in world units (rect size over pixels per unit).
  Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // Texture coordinates of the rect's corners, (0, 0) to (1, 1) over the whole texture.
  Rect textureRect() const;
  // The rect's pixels, row by row from the bottom (as Texture2D::GetPixels32 for a sub-rect).
  std::vector<Color32> GetPixels32() const;
  // Nine-slice borders in pixels: x left, y bottom, z right, w top.
  Vector4 border() const { return border_; }
  bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
  // Texture coordinates of the rect (x, y = bottom-left; z, w = top-right), and of the part inside
  // the borders.
  Vector4 outerUV() const;
  Vector4 innerUV() const;

 private:
  Sprite() = default;
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_;
};

using SpriteRef = std::shared_ptr<Sprite>;
using SpriteList = std::vector<SpriteRef>;

}  // namespace engine
