// PNG files read into textures with libpng. Any PNG colour type and bit depth loads: palettes and
// grey expand to colour, 16-bit channels drop to 8, transparency chunks become alpha. The file's
// top row becomes the texture's top row (texture rows run bottom-up).
//
//   engine::Texture2D tex = engine::PngFile::Load("UI/icon.png");   // RGBA32, no mip chain
//   engine::Texture2D fromBundle = engine::PngFile::Decode(entryBytes, "icon");
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/assets/texture.h"

namespace engine {

class PngFile {
 public:
  // An RGBA32 texture without a mip chain, named by the file's stem. Throws std::runtime_error
  // naming the path when the file cannot be opened or is not a readable PNG, and
  // std::invalid_argument when its size is beyond Texture2D::kMaxSize a side or 8192 × 8192 pixels
  // in all.
  static Texture2D Load(const std::string& path);
  // The same from PNG bytes in memory (an entry of a bundle), named `name`; errors name it too.
  static Texture2D Decode(std::span<const uint8_t> bytes, const std::string& name);
};

}  // namespace engine
