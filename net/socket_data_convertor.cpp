#include "net/socket_data_convertor.h"

#include "net/socket_codec_core.h"

namespace {

// Network byte order, no length field.
using Format = socket_codec::Format<std::endian::big, false>;

// The command that the receive log leaves out (it arrives many times a second).
constexpr int kQuietCommand = 3010;

socket_codec::Streams& Codec() {
  static socket_codec::Streams streams;
  return streams;
}

}  // namespace

std::optional<std::vector<uint8_t>> SocketDataConvertor::DataToByte(int p, const SocketValueList& arg) {
  return Format::Encode(Codec(), p, arg);
}

std::optional<SocketValueList> SocketDataConvertor::ByteToData(std::span<const uint8_t> package, int& p) {
  return Format::Decode(Codec(), package, p, [](int id) { return id != kQuietCommand; });
}

bool SocketDataConvertor::StreamsEmpty() { return Codec().empty(); }
