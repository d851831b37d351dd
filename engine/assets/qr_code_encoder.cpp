#include "engine/assets/qr_code_encoder.h"

#include <qrencode.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/assets/texture.h"

namespace engine {

namespace {
struct QRcodeFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
using Code = std::unique_ptr<QRcode, QRcodeFree>;

Code EncodeOrThrow(const std::string& content) {
  if (content.empty()) throw std::invalid_argument("QR code content is empty");
  // The encoder takes C strings: a zero byte would cut the content short.
  if (content.find('\0') != std::string::npos) throw std::invalid_argument("QR code content holds a zero byte");
  errno = 0;
  // Version 0: the smallest that holds the content.
  Code code(QRcode_encodeString8bit(content.c_str(), 0, QR_ECLEVEL_L));
  if (code) return code;
  if (errno == ERANGE)
    throw std::invalid_argument("QR code content of " + std::to_string(content.size()) +
                                " bytes is too long for a QR code");
  throw std::invalid_argument("QR code content cannot be encoded (error " + std::to_string(errno) + ")");
}
}  // namespace

int QRCodeEncoder::ModuleCount(const std::string& content) { return EncodeOrThrow(content)->width; }

std::vector<Color32> QRCodeEncoder::Encode(const std::string& content, int width, int height, int margin) {
  if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize)
    throw std::invalid_argument("QR code size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1.." + std::to_string(Texture2D::kMaxSize));
  if (margin < 0) throw std::invalid_argument("QR code margin " + std::to_string(margin) + " is negative");
  Code code = EncodeOrThrow(content);
  const int modules = code->width;
  // Wide: a margin near the int limit has a span beyond it.
  const int64_t span = int64_t{modules} + 2 * int64_t{margin};
  const int scale = static_cast<int>(std::min(width, height) / span);
  if (scale < 1)
    throw std::invalid_argument("QR code of " + std::to_string(modules) + " modules with margin " +
                                std::to_string(margin) + " needs " + std::to_string(span) + " x " +
                                std::to_string(span) + " pixels at least, got " + std::to_string(width) + " x " +
                                std::to_string(height));
  const int left = (width - modules * scale) / 2;
  const int top = (height - modules * scale) / 2;

  std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), kLight);
  for (int my = 0; my < modules; ++my) {
    for (int mx = 0; mx < modules; ++mx) {
      if (!(code->data[my * modules + mx] & 1)) continue;  // bit 0: dark module
      for (int py = 0; py < scale; ++py) {
        // The encoder's rows run from the top; the array's from the bottom.
        int row = height - 1 - (top + my * scale + py);
        Color32* out = pixels.data() + static_cast<size_t>(row) * width + left + mx * scale;
        std::fill(out, out + scale, kDark);
      }
    }
  }
  return pixels;
}

}  // namespace engine
