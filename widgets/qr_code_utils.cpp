#include "widgets/qr_code_utils.h"

#include <stdexcept>

#include "engine/assets/qr_code_encoder.h"
#include "engine/core/console.h"

std::shared_ptr<engine::Texture2D> QRCodeUtils::GenerateQRImage(const std::string& content, int width, int height) {
  try {
    engine::QRCodeEncoder::CheckSize(width, height, 0);
    // The code is drawn straight into the texture's pixels, which its first Apply then shares.
    auto texture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32);
    engine::QRCodeEncoder::EncodeInto(content, width, height, 0, texture->GetRawTextureData());
    texture->Apply();
    return texture;
  } catch (const std::invalid_argument& e) {
    engine::Debug::LogError(std::string("No QR code image: ") + e.what());
    return nullptr;
  }
}
