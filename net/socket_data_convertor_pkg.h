// The TCP packet codec: a command id and its value list to the bytes of one TCP packet and back.
// Everything is little-endian; the packet is an 8-byte header (command id, then the total length of
// the packet, header included) followed by the fields of the command's field list (ProtocolForm).
//
// One write stream and one read stream serve every call: encodings are for one thread at a time,
// and so are decodings (the channel serialises its sends and decodes on the main thread). An
// encoding and a decoding on two threads do not disturb each other. Both streams are empty again
// when a call returns or throws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/protocol_form.h"
#include "net/socket_value.h"

class SocketDataConvertorPkg {
 public:
  SocketDataConvertorPkg() = delete;

  // Size of the packet header: command id and total length.
  static constexpr size_t kHeaderSize = 8;

  // The packet for command p with the values arg; null when p has no field list. Throws
  // SocketCodecError when a value is missing or of another kind than its letter, and
  // ProtocolFormError when p's form text cannot be parsed.
  static std::optional<std::vector<uint8_t>> DataToByte(int p, const SocketValueList& arg);

  // package is one whole packet, header included. Sets p to its command id and returns its values;
  // null when p has no field list or an empty one. The header's total length is not compared with the
  // package's size. Throws SocketCodecError for a packet that ends early or has a negative count or
  // length. Bytes after the last field are ignored. Logs "---------------------p: <p>" for every
  // packet.
  static std::optional<SocketValueList> ByteToData(std::span<const uint8_t> package, int& p);
  // The same into `out`, whose storage is reused (a drain decodes packet after packet into one
  // list); false where the above gives null, and then `out` is left as it was.
  static bool ByteToData(std::span<const uint8_t> package, int& p, SocketValueList& out);

  // Whether both streams are empty (they are between calls).
  static bool StreamsEmpty();
};
