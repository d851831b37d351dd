/*
 * Keeps a texture's pixels in a CPU buffer and publishes them as a snapshot without copying. Apply
 * points applied_ at the buffer of pixels_; the first write after it goes through Unshare, which
 * gives pixels_ a new buffer and leaves the snapshot as it was. A method that changes pixels must
 * therefore call Unshare before it touches pixels_. Copying a texture duplicates its buffers,
 * while moving hands them over and leaves the source with none.
 */
#include "engine/assets/texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace engine {

int BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
      return 1;
    case TextureFormat::RGB24:
      return 3;
    case TextureFormat::RGBA32:
      return 4;
  }
  // Reached when an integer outside the enum was cast to TextureFormat.
  throw std::invalid_argument("unknown texture format " + std::to_string(static_cast<int>(format)));
}

namespace {
// Returns the size so that the check can sit in a member initializer.
int CheckedSize(int size, const char* what) {
  if (size < 1 || size > Texture2D::kMaxSize)
    throw std::invalid_argument(std::string("texture ") + what + " " + std::to_string(size) + " is outside 1.." +
                                std::to_string(Texture2D::kMaxSize));
  return size;
}

// Counts halvings of the longer side down to 1, rounding down: 256 x 64 has 9 levels, 5 x 5 has 3
// (5, 2, 1).
int MipLevels(int width, int height) {
  int levels = 1;
  for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
  return levels;
}

float Unit(uint8_t v) { return static_cast<float>(v) / 255.0f; }

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};

// calloc: memory fresh from the system is zero already and is not written twice.
std::shared_ptr<uint8_t[]> Zeros(size_t size) {
  // At least one byte is asked for, since calloc may return null for size 0 and that would pass
  // for running out of memory.
  auto* p = static_cast<uint8_t*>(std::calloc(std::max<size_t>(size, 1), 1));
  if (!p) throw std::bad_alloc();
  return {p, FreeBytes{}};
}

std::shared_ptr<uint8_t[]> CopyOf(const uint8_t* from, size_t size) {
  auto* p = static_cast<uint8_t*>(std::malloc(std::max<size_t>(size, 1)));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, from, size);
  return {p, FreeBytes{}};
}
}  // namespace

// Offset(0, height_) is where the row after the last would start, which is the size of the whole
// buffer. applied_ stays null until the first Apply.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(CheckedSize(width, "width")),
      height_(CheckedSize(height, "height")),
      format_(format),
      bpp_(BytesPerPixel(format)),
      mipmapCount_(mipChain ? MipLevels(width, height) : 1),
      pixels_(Zeros(Offset(0, height_))) {}

Texture2D::Texture2D(const Texture2D& other)
    : name(other.name),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      bpp_(other.bpp_),
      mipmapCount_(other.mipmapCount_),
      updateCount_(other.updateCount_) {
  if (other.pixels_) pixels_ = CopyOf(other.pixels_.get(), other.bytes());
  // A snapshot that shares the buffer of pixels_ shares it in the copy too, so one allocation
  // serves both and the copy's first write still splits them.
  if (other.applied_)
    applied_ = other.applied_ == other.pixels_ ? pixels_ : CopyOf(other.applied_.get(), other.bytes());
}

Texture2D& Texture2D::operator=(const Texture2D& other) {
  // The copy is made in full before the move assignment, so a failed allocation leaves this
  // texture unchanged.
  if (this != &other) *this = Texture2D(other);
  return *this;
}

Texture2D::Texture2D(Texture2D&& other) noexcept = default;
Texture2D& Texture2D::operator=(Texture2D&& other) noexcept = default;
Texture2D::~Texture2D() = default;

// Does nothing once the two buffers differ: after an Apply the first SetPixel copies the buffer
// and the second does not. With keepPixels false the new buffer is uninitialised, so the caller
// must write every byte of it.
void Texture2D::Unshare(bool keepPixels) {
  if (!applied_ || applied_ != pixels_) return;
  // The snapshot keeps its buffer, so that what the renderer holds stays where it is.
  if (keepPixels) {
    pixels_ = CopyOf(applied_.get(), bytes());
  } else {
    auto* p = static_cast<uint8_t*>(std::malloc(std::max<size_t>(bytes(), 1)));
    if (!p) throw std::bad_alloc();
    pixels_ = Buffer(p, FreeBytes{});
  }
}

// Take a new span after each Apply: an older one points into the buffer that has become the
// snapshot, and writing through it would change the applied pixels.
std::span<uint8_t> Texture2D::GetRawTextureData() {
  Unshare(true);
  return {pixels_.get(), bytes()};
}

std::span<const uint8_t> Texture2D::appliedData() const {
  if (applied_) return {applied_.get(), bytes()};
  if (!pixels_) return {};
  // Until the first Apply the snapshot reads as zeros, whatever has been written to pixels_. This
  // buffer is made once, on demand, and Apply drops it.
  if (!unapplied_) unapplied_ = Zeros(bytes());
  return {unapplied_.get(), bytes()};
}

// Expects the caller to have called Unshare. Channels the format lacks are dropped.
void Texture2D::Write(size_t offset, const Color32& c) {
  uint8_t* p = pixels_.get() + offset;
  switch (format_) {
    case TextureFormat::Alpha8:
      p[0] = c.a;
      break;
    case TextureFormat::RGB24:
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
      break;
    case TextureFormat::RGBA32:
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      break;
  }
}

// Channels the format lacks read as 255: (10, 20, 30, 40) written to Alpha8 comes back as (255,
// 255, 255, 40).
Color32 Texture2D::Read(size_t offset) const {
  const uint8_t* p = pixels_.get() + offset;
  switch (format_) {
    case TextureFormat::Alpha8:
      return {255, 255, 255, p[0]};
    case TextureFormat::RGB24:
      return {p[0], p[1], p[2], 255};
    case TextureFormat::RGBA32:
      break;
  }
  return {p[0], p[1], p[2], p[3]};
}

Color Texture2D::GetPixel(int x, int y) const {
  // Coordinates outside the texture read the nearest edge pixel, so x = -1 gives column 0;
  // SetPixel ignores such coordinates instead.
  Color32 c = Read(Offset(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1)));
  return {Unit(c.r), Unit(c.g), Unit(c.b), Unit(c.a)};
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Unshare(true);
  Write(Offset(x, y), Color32::From(color));
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (size_t i = 0; i < out.size(); ++i) out[i] = Read(i * static_cast<size_t>(bpp_));
  return out;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
  size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (colors.size() != count)
    throw std::invalid_argument("SetPixels32 needs " + std::to_string(count) + " colours, got " +
                                std::to_string(colors.size()));
  Unshare(false);  // every pixel is written below
  if (format_ == TextureFormat::RGBA32) {
    static_assert(sizeof(Color32) == 4);
    std::memcpy(pixels_.get(), colors.data(), bytes());
    return;
  }
  for (size_t i = 0; i < count; ++i) Write(i * static_cast<size_t>(bpp_), colors[i]);
}

// Data beyond the texture's size is ignored. The length is checked before Unshare, so a throw
// leaves the pixels as they were.
void Texture2D::LoadRawTextureData(std::span<const uint8_t> data) {
  if (data.size() < bytes())
    throw std::invalid_argument("LoadRawTextureData needs " + std::to_string(bytes()) + " bytes, got " +
                                std::to_string(data.size()));
  Unshare(false);
  std::memcpy(pixels_.get(), data.data(), bytes());
}

void Texture2D::Apply(bool /*updateMipmaps*/) {
  // No pixels are copied here; the next write pays for the new buffer.
  applied_ = pixels_;
  unapplied_.reset();
  ++updateCount_;
}

}  // namespace engine
