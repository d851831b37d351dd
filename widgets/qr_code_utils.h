// Renders a text as a QR-code texture: black modules on white, no quiet zone, the encoder's default
// error correction, upright on screen.
//
//   std::shared_ptr<engine::Texture2D> tex = QRCodeUtils::GenerateQRImage(url, 256, 256);
//   if (tex) rawImage->set_texture(tex);
//
// A text the encoder cannot take (empty, too long for a QR code, or a code that needs more pixels
// than the size has) or a size outside 1..Texture2D::kMaxSize logs one error line saying why and
// makes no texture. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/texture.h"

class QRCodeUtils {
 public:
  QRCodeUtils() = delete;

  // A new width × height texture, applied, holding the code of `content`; null when it cannot be made.
  static std::shared_ptr<engine::Texture2D> GenerateQRImage(const std::string& content, int width, int height);
};
