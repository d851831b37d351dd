#include "net/socket_data_convertor.h"

#include <string>

#include "engine/core/console.h"
#include "net/socket_codec_core.h"

namespace {

using Fields = socket_codec::Fields<std::endian::big>;

// The command that the receive log leaves out (it arrives many times a second).
constexpr int kQuietCommand = 3010;

socket_codec::Streams& Codec() {
  static socket_codec::Streams streams;
  return streams;
}

}  // namespace

std::optional<std::vector<uint8_t>> SocketDataConvertor::DataToByte(int p, const SocketValueList& arg) {
  socket_codec::Streams& s = Codec();
  socket_codec::ClearOnExit clear(s);
  const ParsedForm* form = ProtocolForm::GetForm(p);
  if (!form) return std::nullopt;
  socket_codec::WriteStream& writer = s.streamDB;
  Fields::WriteInt(writer, p);
  Fields::Write(writer, *form, arg);
  return std::vector<uint8_t>(writer.data(), writer.data() + writer.size());
}

std::optional<SocketValueList> SocketDataConvertor::ByteToData(std::span<const uint8_t> package, int& p) {
  socket_codec::Streams& s = Codec();
  socket_codec::ClearOnExit clear(s);
  socket_codec::ReadStream& reader = s.streamBD;
  reader.Open(package);
  p = Fields::ReadInt(reader, "command id");
  if (p != kQuietCommand) engine::Debug::Log("---------------------p: " + std::to_string(p));
  const ParsedForm* form = ProtocolForm::GetForm(p);
  if (!form || form->empty()) return std::nullopt;
  size_t byteless = 0;
  return Fields::Read(reader, *form, byteless);
}

bool SocketDataConvertor::StreamsEmpty() { return Codec().empty(); }
