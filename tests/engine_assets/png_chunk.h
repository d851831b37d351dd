// The checksum of a PNG chunk (CRC-32 over its type and data), for tests and fuzz targets that
// build or edit PNG data by hand.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assets_test {

inline uint32_t PngChunkCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

}  // namespace assets_test
