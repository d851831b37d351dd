#include "foundation/device_id_file.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {
constexpr const char* kPastTheEnd = "Unable to read beyond the end of the stream.";
}  // namespace

std::string DeviceIdFile::ReadRecord(std::istream& in) {
  uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    if (shift > 28) throw std::runtime_error("Too many bytes in what should have been a 7-bit encoded integer.");
    const int b = in.get();
    if (b == std::istream::traits_type::eof()) throw std::runtime_error(kPastTheEnd);
    length |= static_cast<uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // A damaged length may claim gigabytes: the text grows by what the stream really gives, so a
  // short file costs no more memory than its own size.
  std::string text;
  char chunk[4096];
  while (text.size() < length) {
    const size_t want = std::min<size_t>(sizeof chunk, length - text.size());
    in.read(chunk, static_cast<std::streamsize>(want));
    const size_t got = static_cast<size_t>(in.gcount());
    text.append(chunk, got);
    if (got < want) throw std::runtime_error(kPastTheEnd);
  }
  return text;
}

void DeviceIdFile::WriteRecord(std::ostream& out, std::string_view text) {
  uint32_t n = static_cast<uint32_t>(text.size());
  do {
    unsigned char b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    out.put(static_cast<char>(b));
  } while (n);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
