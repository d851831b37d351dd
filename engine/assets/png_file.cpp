#include "engine/assets/png_file.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// libpng reports errors through a longjmp; the handler turns them into the message we throw, so no
// C++ object lives across the jump.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  *text = message ? message : "unknown error";
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Reads the whole image as 8-bit RGBA rows, top row first. Returns false with `error` set.
bool ReadRgba(FILE* file, std::vector<uint8_t>& pixels, png_uint_32& width, png_uint_32& height, std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) return error = "out of memory", false;
  png_infop info = png_create_info_struct(png);
  // Kept outside the jump's reach: the row table is built before reading and freed after it.
  std::vector<png_bytep> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (error.empty()) error = "out of memory";
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(Texture2D::kMaxSize) ||
      height > static_cast<png_uint_32>(Texture2D::kMaxSize)) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::invalid_argument("PNG size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1.." + std::to_string(Texture2D::kMaxSize));
  }
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  pixels.resize(static_cast<size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace

Texture2D PngFile::Load(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot open PNG file " + path);
  std::vector<uint8_t> pixels;
  png_uint_32 width = 0, height = 0;
  std::string error;
  if (!ReadRgba(file.get(), pixels, width, height, error))
    throw std::runtime_error("cannot read PNG file " + path + ": " + error);

  Texture2D texture(static_cast<int>(width), static_cast<int>(height), TextureFormat::RGBA32, false);
  texture.name = std::filesystem::path(path).stem().string();
  auto raw = texture.GetRawTextureData();
  size_t stride = static_cast<size_t>(width) * 4;
  for (png_uint_32 y = 0; y < height; ++y)  // the file's first row is the texture's last
    std::copy_n(pixels.data() + y * stride, stride, raw.data() + (height - 1 - y) * stride);
  texture.Apply(false);
  return texture;
}

}  // namespace engine
