// PNG data from a bundle or a download, damaged or hostile: any bytes decode to a texture of the
// size the header gives, within the limits, or throw; nothing else. The input is a list of chunks
// (a 4-byte type, a 2-byte big-endian length, the data) that the target frames with the signature
// and correct checksums, so that the fuzzer reaches past libpng's CRC check into the decoder.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/assets/png_file.h"
#include "tests/engine_assets/png_chunk.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}

std::vector<uint8_t> Frame(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  size_t at = 0;
  while (size - at >= 6) {
    size_t length = std::min<size_t>((size_t{data[at + 4]} << 8) | data[at + 5], size - at - 6);
    Put32(png, static_cast<uint32_t>(length));
    size_t typeAt = png.size();
    png.insert(png.end(), data + at, data + at + 4);
    png.insert(png.end(), data + at + 6, data + at + 6 + length);
    Put32(png, assets_test::PngChunkCrc(png.data() + typeAt, length + 4));
    at += 6 + length;
  }
  return png;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  for (const std::vector<uint8_t>& bytes : {Frame(data, size), std::vector<uint8_t>(data, data + size)}) {
    try {
      engine::Texture2D t = engine::PngFile::Decode(bytes, "fuzz");
      if (t.GetRawTextureData().size() != static_cast<size_t>(t.width()) * t.height() * 4)
        fuzz::Broken("the pixels do not fill the texture");
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
