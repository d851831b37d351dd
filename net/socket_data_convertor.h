// The WebSocket message codec: a command id and its value list to the bytes of one binary WebSocket
// message and back. Integers, counts and lengths are in network byte order, floats are little-endian
// IEEE 754 singles; the message is the command id followed by the fields of the command's field list
// (ProtocolForm), with no length field.
//
// One write stream and one read stream serve every call, so the codec is for one thread at a time
// (the engine's main thread). Both streams are empty again when a call returns or throws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/protocol_form.h"
#include "net/socket_value.h"

class SocketDataConvertor {
 public:
  SocketDataConvertor() = delete;

  // The message for command p with the values arg; null when p has no field list. Throws
  // SocketCodecError when a value is missing or of another kind than its letter, and
  // ProtocolFormError when p's form text cannot be parsed.
  static std::optional<std::vector<uint8_t>> DataToByte(int p, const SocketValueList& arg);

  // Sets p to the message's command id and returns its values; null when p has no field list or an
  // empty one. Throws SocketCodecError for a message that ends early or has a negative count or
  // length. Bytes after the last field are ignored. Logs "---------------------p: <p>" except for
  // command 3010.
  static std::optional<SocketValueList> ByteToData(std::span<const uint8_t> package, int& p);

  // Whether both streams are empty (they are between calls).
  static bool StreamsEmpty();
};
