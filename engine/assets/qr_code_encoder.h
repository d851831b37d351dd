// QR codes on libqrencode: text (UTF-8, in byte mode) to an array of 32-bit RGBA pixels, black
// modules on white, with the encoder's default error correction (level L). The array runs row by
// row from the bottom, as Texture2D::SetPixels32 takes it, so copied unchanged into a texture the
// code reads upright on screen.
//
//   auto pixels = engine::QRCodeEncoder::Encode(url, 256, 256);
//   engine::Texture2D tex(256, 256, engine::TextureFormat::RGBA32, false);
//   tex.SetPixels32(pixels);
//   tex.Apply();
//
// or straight into the texture's own pixels:
//
//   engine::QRCodeEncoder::EncodeInto(url, 256, 256, 0, tex.GetRawTextureData());
//
// Each module is a square of whole pixels, as large as the smaller side allows for the code and
// its margin; the code sits in the middle, the rest is white.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class QRCodeEncoder {
 public:
  // width × height pixels of the code of `content` with `margin` light modules around it (the quiet
  // zone). Throws std::invalid_argument, saying which, when the content is empty or too long for a
  // QR code, a size is not in 1..Texture2D::kMaxSize, the margin is negative, or the code with its
  // margin needs more pixels than the smaller side has (one pixel per module at least).
  static std::vector<Color32> Encode(const std::string& content, int width, int height, int margin = 0);
  // The same pixels written into `rgba`, width × height pixels of 4 bytes (red, green, blue,
  // alpha) in the same row order; every byte is written. The same errors, and one when `rgba`
  // does not hold exactly that many bytes; `rgba` is left as it was when any is thrown.
  static void EncodeInto(const std::string& content, int width, int height, int margin, std::span<uint8_t> rgba);
  // Throws as Encode does when a size is not in 1..Texture2D::kMaxSize or the margin is negative.
  static void CheckSize(int width, int height, int margin);
  // Modules per side of the code of `content` (21 for version 1, 4 more per version), without the
  // margin; the same errors for the content.
  static int ModuleCount(const std::string& content);

  static constexpr Color32 kDark{0, 0, 0, 255};
  static constexpr Color32 kLight{255, 255, 255, 255};
};

}  // namespace engine
