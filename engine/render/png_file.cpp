/*
 * Stores and loads pictures through libpng's simplified API, in which one png_image carries the
 * size, the pixel format and, on failure, the message that the thrown exception quotes.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace engine {

void WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba) {
  // The sizes are widened before multiplying, so that a large picture cannot overflow int; 640 x
  // 360 needs 921600 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    throw std::invalid_argument("WritePng: the pixels do not match the size " + std::to_string(width) + "x" +
                                std::to_string(height));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Sharing the target's folder keeps both names on one file system, as the rename needs; either
  // failure below removes the partial file.
  const std::string temp = path + ".part";
  if (!png_image_write_to_file(&image, temp.c_str(), 0, rgba.data(), width * 4, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + path + ": " + why);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + path + ": rename failed");
  }
}

PngImage ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error("cannot read " + path + ": " + image.message);
  // Set after the header is read, since that call fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which sizes the buffer from it.
  image.format = PNG_FORMAT_RGBA;
  PngImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot read " + path + ": " + why);
  }
  return out;
}

}  // namespace engine
