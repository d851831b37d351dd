#include "widgets/qr_code_utils.h"

#include <stdexcept>
#include <vector>

#include "engine/assets/qr_code_encoder.h"
#include "engine/core/console.h"

std::shared_ptr<engine::Texture2D> QRCodeUtils::GenerateQRImage(const std::string& content, int width, int height) {
  std::vector<engine::Color32> pixels;
  try {
    pixels = engine::QRCodeEncoder::Encode(content, width, height, 0);
  } catch (const std::invalid_argument& e) {
    engine::Debug::LogError(std::string("No QR code image: ") + e.what());
    return nullptr;
  }
  auto texture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32);
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}
