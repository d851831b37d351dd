// Textures: pixel data kept on the CPU side in the texture's own format, and the snapshot that the
// renderer shows, taken by Apply. Pixel (0, 0) is the bottom-left corner; rows run bottom-up in the
// raw data, each row `width` pixels of `BytesPerPixel(format)` bytes with no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The values match the game logic's numbering of texture formats.
enum class TextureFormat {
  Alpha8 = 1,  // one byte: alpha
  RGB24 = 3,   // three bytes: red, green, blue
  RGBA32 = 4,  // four bytes: red, green, blue, alpha
};

// Bytes of one pixel; throws std::invalid_argument for a value outside the enumeration.
int BytesPerPixel(TextureFormat format);

class Texture2D {
 public:
  // Largest width or height a texture may have.
  static constexpr int kMaxSize = 16384;

  // A texture filled with zero bytes. Throws std::invalid_argument when a size is not in
  // 1..kMaxSize or the format is unknown.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
  // A copy has pixels and an applied snapshot of its own; a moved-from texture has no pixels.
  Texture2D(const Texture2D& other);
  Texture2D& operator=(const Texture2D& other);
  Texture2D(Texture2D&& other) noexcept;
  Texture2D& operator=(Texture2D&& other) noexcept;
  ~Texture2D();

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  // 1 without a mip chain, else one level per halving down to 1 × 1. Only level 0 is kept here;
  // the renderer derives the smaller levels from it.
  int mipmapCount() const { return mipmapCount_; }

  std::string name;

  // One pixel. Reads outside the texture take the nearest edge pixel; writes outside it are
  // dropped. A format without colour reads as white, one without alpha as opaque.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);

  // Every pixel, row by row from the bottom. SetPixels32 takes exactly width × height colours
  // (else std::invalid_argument) and keeps the channels the format has.
  std::vector<Color32> GetPixels32() const;
  void SetPixels32(std::span<const Color32> colors);

  // Replaces the pixels with data already in the texture's format; `data` must hold at least the
  // bytes of level 0 (else std::invalid_argument), which are what is taken.
  void LoadRawTextureData(std::span<const uint8_t> data);
  void LoadRawTextureData(const void* data, size_t size) {
    LoadRawTextureData(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
  }
  // The pixels in the texture's format, writable in place. After an Apply the pixels move to a
  // buffer of their own when they next change: a span taken before an Apply is not to be used
  // after it; ask again.
  std::span<uint8_t> GetRawTextureData();
  std::span<const uint8_t> GetRawTextureData() const { return {pixels_.get(), bytes()}; }

  // Hands the current pixels to the renderer (the upload to the GPU). The snapshot shares the
  // pixels until they next change; only then are they copied.
  void Apply(bool updateMipmaps = true);
  // What the renderer shows: the raw pixels as of the last Apply (zeros before the first), and
  // how many times Apply has run. Not for use from two threads at once, like the rest of the class.
  std::span<const uint8_t> appliedData() const;
  uint32_t updateCount() const { return updateCount_; }

 private:
  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * static_cast<size_t>(bpp_);
  }
  using Buffer = std::shared_ptr<uint8_t[]>;
  size_t bytes() const { return pixels_ ? Offset(0, height_) : 0; }
  // When the snapshot still shares the pixels, gives the pixels a buffer of their own (holding the
  // same bytes when `keepPixels`, else bytes the caller overwrites whole), so that they may change.
  void Unshare(bool keepPixels);
  void Write(size_t offset, const Color32& c);
  Color32 Read(size_t offset) const;

  int width_;
  int height_;
  TextureFormat format_;
  int bpp_;
  int mipmapCount_;
  Buffer pixels_;
  // Null before the first Apply; then the pixels themselves, or a copy of them once they changed.
  Buffer applied_;
  // Zeros shown before the first Apply, made only when asked for.
  mutable Buffer unapplied_;
  uint32_t updateCount_ = 0;
};

}  // namespace engine
