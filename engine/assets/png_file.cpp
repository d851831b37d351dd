#include "engine/assets/png_file.h"

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
// A decoded image may hold this many pixels at most (256 MB as RGBA), whatever its header claims,
// so that a small file cannot make the reader allocate gigabytes.
constexpr uint64_t kMaxPixels = uint64_t{8192} * 8192;

// The bytes libpng reads from, what it complains about, and where the pixels go. Everything the
// read changes lives here, outside the function that holds the jump target.
struct PngRead {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  std::string error;
  std::string sizeError;
  std::optional<Texture2D> texture;
  std::vector<png_bytep> rows;
};

// libpng reports errors through a longjmp; the handler keeps the message for the exception thrown
// once the jump has landed, so no C++ object lives across the jump.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  static_cast<PngRead*>(png_get_error_ptr(png))->error = message ? message : "unknown error";
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (count > r->bytes.size() - r->at) png_error(png, "the data ends early");
  std::copy_n(r->bytes.data() + r->at, count, out);
  r->at += count;
}

// Decodes into r.texture as 8-bit RGBA, the file's top row as the texture's last; false with
// r.error (or r.sizeError) set.
bool ReadRgba(PngRead& r) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnPngError, OnPngWarning);
  if (!png) return r.error = "out of memory", false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (r.error.empty()) r.error = "out of memory";
    return false;
  }
  png_set_read_fn(png, &r, ReadFromMemory);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  auto limit = static_cast<png_uint_32>(Texture2D::kMaxSize);
  if (width > limit || height > limit || uint64_t{width} * height > kMaxPixels) {
    r.sizeError = "PNG size " + std::to_string(width) + " x " + std::to_string(height) + " is beyond " +
                  std::to_string(Texture2D::kMaxSize) + " a side or " + std::to_string(kMaxPixels) + " pixels";
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  r.texture.emplace(static_cast<int>(width), static_cast<int>(height), TextureFormat::RGBA32, false);
  uint8_t* raw = r.texture->GetRawTextureData().data();
  size_t stride = size_t{width} * 4;
  r.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) r.rows[y] = raw + (height - 1 - y) * stride;
  png_read_image(png, r.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

Texture2D DecodeNamed(std::span<const uint8_t> bytes, const std::string& name, const std::string& what) {
  PngRead r;
  r.bytes = bytes;
  if (!ReadRgba(r)) {
    if (!r.sizeError.empty()) throw std::invalid_argument(what + ": " + r.sizeError);
    throw std::runtime_error("cannot read " + what + ": " + r.error);
  }
  r.texture->name = name;
  r.texture->Apply(false);
  return std::move(*r.texture);
}
}  // namespace

Texture2D PngFile::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open PNG file " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw std::runtime_error("cannot read PNG file " + path);
  return DecodeNamed(bytes, std::filesystem::path(path).stem().string(), "PNG file " + path);
}

Texture2D PngFile::Decode(std::span<const uint8_t> bytes, const std::string& name) {
  return DecodeNamed(bytes, name, "PNG data " + name);
}

}  // namespace engine
