/*
 * Binds the shared Format template to the TCP packet layout and runs encoding and decoding over
 * one pair of streams private to this codec.
 */
#include "net/socket_data_convertor_pkg.h"

#include "net/socket_codec_core.h"

namespace {

// Little-endian, with the total length after the command id.
using Format = socket_codec::Format<std::endian::little, true>;
// Encode writes two four-byte integers before the fields and patches the second at offset 4.
static_assert(SocketDataConvertorPkg::kHeaderSize == 8);

// Every packet's receive line is written.
constexpr auto kLogEvery = [](int) { return true; };

// Built once on first use, even if a sending and a decoding thread arrive together.
socket_codec::Streams& Codec() {
  static socket_codec::Streams streams;
  return streams;
}

}  // namespace

std::optional<std::vector<uint8_t>> SocketDataConvertorPkg::DataToByte(int p, const SocketValueList& arg) {
  return Format::Encode(Codec(), p, arg);
}

std::optional<SocketValueList> SocketDataConvertorPkg::ByteToData(std::span<const uint8_t> package, int& p) {
  return Format::Decode(Codec(), package, p, kLogEvery);
}

// If decoding throws partway, out may already be resized and partly overwritten.
bool SocketDataConvertorPkg::ByteToData(std::span<const uint8_t> package, int& p, SocketValueList& out) {
  return Format::Decode(Codec(), package, p, kLogEvery, out);
}

bool SocketDataConvertorPkg::StreamsEmpty() { return Codec().empty(); }
