#include "net/socket_data_convertor_pkg.h"

#include <string>

#include "engine/core/console.h"
#include "net/socket_codec_core.h"

namespace {

using Fields = socket_codec::Fields<std::endian::little>;

socket_codec::Streams& Codec() {
  static socket_codec::Streams streams;
  return streams;
}

}  // namespace

std::optional<std::vector<uint8_t>> SocketDataConvertorPkg::DataToByte(int p, const SocketValueList& arg) {
  socket_codec::Streams& s = Codec();
  socket_codec::ClearOnExit clear(s);
  const ParsedForm* form = ProtocolForm::GetForm(p);
  if (!form) return std::nullopt;
  socket_codec::WriteStream& writer = s.streamDB;
  Fields::WriteInt(writer, p);
  Fields::WriteInt(writer, 0);  // the total length, filled in below
  Fields::Write(writer, *form, arg);
  if (writer.size() > static_cast<size_t>(INT32_MAX)) socket_codec::ThrowTooLong("packet", writer.size());
  writer.PatchRaw(4, Fields::Order(static_cast<uint32_t>(writer.size())));
  return std::vector<uint8_t>(writer.data(), writer.data() + writer.size());
}

std::optional<SocketValueList> SocketDataConvertorPkg::ByteToData(std::span<const uint8_t> package, int& p) {
  socket_codec::Streams& s = Codec();
  socket_codec::ClearOnExit clear(s);
  socket_codec::ReadStream& reader = s.streamBD;
  reader.Open(package);
  p = Fields::ReadInt(reader, "command id");
  Fields::ReadInt(reader, "total length");  // not compared with the package's size
  engine::Debug::Log("---------------------p: " + std::to_string(p));
  const ParsedForm* form = ProtocolForm::GetForm(p);
  if (!form || form->empty()) return std::nullopt;
  size_t byteless = 0;
  return Fields::Read(reader, *form, byteless);
}

bool SocketDataConvertorPkg::StreamsEmpty() { return Codec().empty(); }
