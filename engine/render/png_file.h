// PNG files of RGBA pixels (rows top-down, four bytes a pixel, no padding), as the snapshots are
// written and as tests read them back.
//
//   engine::WritePng("/tmp/shot.png", 640, 360, pixels);   // throws std::runtime_error on failure
//   engine::PngImage back = engine::ReadPng("/tmp/shot.png");
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top-down
};

// Writes through a temporary file beside `path` and renames it into place, so that a reader never
// sees half a picture. Throws std::invalid_argument when `rgba` is not width × height × 4 bytes and
// std::runtime_error when the file cannot be written.
void WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba);
// Throws std::runtime_error for a file that is missing or not a PNG.
PngImage ReadPng(const std::string& path);

}  // namespace engine
