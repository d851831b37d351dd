#include "engine/assets/qr_code_encoder.h"

#include <qrencode.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>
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

// Writes `count` pixels of colour `c` from `out` on.
void Paint(uint8_t* out, int count, const Color32& c) {
  const uint8_t px[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < count; ++i, out += 4) std::memcpy(out, px, 4);
}
}  // namespace

void QRCodeEncoder::CheckSize(int width, int height, int margin) {
  if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize)
    throw std::invalid_argument("QR code size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1.." + std::to_string(Texture2D::kMaxSize));
  if (margin < 0) throw std::invalid_argument("QR code margin " + std::to_string(margin) + " is negative");
}

int QRCodeEncoder::ModuleCount(const std::string& content) { return EncodeOrThrow(content)->width; }

std::vector<Color32> QRCodeEncoder::Encode(const std::string& content, int width, int height, int margin) {
  CheckSize(width, height, margin);
  std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  static_assert(sizeof(Color32) == 4);
  EncodeInto(content, width, height, margin,
             std::span<uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()), pixels.size() * sizeof(Color32)));
  return pixels;
}

void QRCodeEncoder::EncodeInto(const std::string& content, int width, int height, int margin,
                               std::span<uint8_t> rgba) {
  CheckSize(width, height, margin);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (rgba.size() != rowBytes * static_cast<size_t>(height))
    throw std::invalid_argument("QR code of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels needs " + std::to_string(rowBytes * static_cast<size_t>(height)) +
                                " bytes, got " + std::to_string(rgba.size()));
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
  const int side = modules * scale;

  // Each pixel is written once: the light rows above and below the code are copies of one light
  // row, and each module row is drawn once and copied to the other pixel rows of its height.
  // The encoder's rows run from the top; the array's from the bottom.
  uint8_t* const base = rgba.data();
  auto row = [&](int fromTop) { return base + static_cast<size_t>(height - 1 - fromTop) * rowBytes; };
  // A light row outside the code, when the code leaves one.
  const bool codeRow0 = top == 0;
  uint8_t* light = !codeRow0 ? row(0) : side < height ? row(height - 1) : nullptr;
  if (light) {
    Paint(light, width, kLight);
    for (int y = 0; y < height; ++y)
      if ((y < top || y >= top + side) && row(y) != light) std::memcpy(row(y), light, rowBytes);
  }
  for (int my = 0; my < modules; ++my) {
    uint8_t* first = row(top + my * scale);
    if (light)
      std::memcpy(first, light, rowBytes);
    else
      Paint(first, width, kLight);
    const unsigned char* dots = code->data + static_cast<size_t>(my) * static_cast<size_t>(modules);
    for (int mx = 0; mx < modules;) {
      if (!(dots[mx] & 1)) {  // bit 0: dark module
        ++mx;
        continue;
      }
      int end = mx + 1;
      while (end < modules && (dots[end] & 1)) ++end;
      Paint(first + static_cast<size_t>(left + mx * scale) * 4, (end - mx) * scale, kDark);
      mx = end;
    }
    for (int py = 1; py < scale; ++py) std::memcpy(row(top + my * scale + py), first, rowBytes);
  }
}

}  // namespace engine
