/*
 * Builds sprites as checked pixel rectangles over shared textures and derives texture coordinates
 * and pixels from them. Loading a PNG, a folder or a whole texture ends in the five-argument
 * Create, whose checks let the getters use the texture and cast the rect to int without checking
 * again. The getters read the texture when called, so later writes to it show in GetPixels32.
 */
#include "engine/assets/sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/assets/png_file.h"

namespace engine {

namespace {
std::string Describe(Rect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

// False for NaN but true for infinity, which the bounds checks in Create turn away.
bool Whole(float v) { return std::floor(v) == v; }
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
  if (!texture) throw std::invalid_argument("a sprite needs a texture");
  // Whole pixels only: a sprite reads its pixels from the texture's grid.
  if (!(rect.width > 0 && rect.height > 0) || !Whole(rect.x) || !Whole(rect.y) || !Whole(rect.width) ||
      !Whole(rect.height) || rect.x < 0 || rect.y < 0 || rect.xMax() > static_cast<float>(texture->width()) ||
      rect.yMax() > static_cast<float>(texture->height()))
    throw std::invalid_argument("sprite rect " + Describe(rect) + " is not a pixel rect inside the texture of " +
                                std::to_string(texture->width()) + " x " + std::to_string(texture->height()));
  // The negated comparison also rejects NaN, which a test for <= 0 would let through.
  if (!(pixelsPerUnit > 0)) throw std::invalid_argument("sprite pixels per unit must be positive");
  // Opposite borders are checked as a pair: on a rect 64 wide, left 40 and right 24 pass, while 40
  // and 25 throw.
  if (!(border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0) || border.x + border.z > rect.width ||
      border.y + border.w > rect.height)
    throw std::invalid_argument("sprite borders do not fit the rect " + Describe(rect));
  auto s = std::shared_ptr<Sprite>(new Sprite());
  // Must come before the move below, which empties texture.
  s->name = texture->name;
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit;
  s->border_ = border;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
  if (!texture) throw std::invalid_argument("a sprite needs a texture");
  Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), whole);
}

std::shared_ptr<Sprite> Sprite::LoadPng(const std::string& path) {
  return Create(std::make_shared<Texture2D>(PngFile::Load(path)));
}

std::vector<std::shared_ptr<Sprite>> Sprite::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".png" && it->is_regular_file(ec)) files.push_back(it->path());
  if (ec) throw std::runtime_error("cannot read sprite folder " + folder + ": " + ec.message());
  // Directory iteration has no set order, so the paths are sorted. The order is textual: "10.png"
  // comes before "2.png".
  std::sort(files.begin(), files.end());
  std::vector<std::shared_ptr<Sprite>> list;
  for (const fs::path& f : files) list.push_back(LoadPng(f.string()));
  return list;
}

// Corner and size as fractions of the texture: rect (64, 0, 64, 64) on 128 x 64 gives (0.5, 0,
// 0.5, 1).
Rect Sprite::textureRect() const {
  float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

// Here the last two values are the opposite corner, not a size: the same rect gives (0.5, 0, 1,
// 1).
Vector4 Sprite::outerUV() const {
  float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  return {rect_.x / w, rect_.y / h, rect_.xMax() / w, rect_.yMax() / h};
}

// With borders of 16 on each side that rect gives (0.625, 0.25, 0.875, 0.75).
Vector4 Sprite::innerUV() const {
  float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  return {(rect_.x + border_.x) / w, (rect_.y + border_.y) / h, (rect_.xMax() - border_.z) / w,
          (rect_.yMax() - border_.w) / h};
}

std::vector<Color32> Sprite::GetPixels32() const {
  int x0 = static_cast<int>(rect_.x), y0 = static_cast<int>(rect_.y);
  int w = static_cast<int>(rect_.width), h = static_cast<int>(rect_.height);
  // This is the whole texture, so the index below steps by the texture's width, not the rect's.
  std::vector<Color32> all = texture_->GetPixels32();
  std::vector<Color32> out;
  out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) out.push_back(all[static_cast<size_t>(y) * texture_->width() + x]);
  return out;
}

}  // namespace engine
