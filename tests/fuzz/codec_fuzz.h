// Shared body of the decoder fuzz targets. Input: one byte n, then n bytes of form text, then the
// message. The form is registered for whatever command id the message carries, so the decoder walks
// it. Every message either decodes or fails with SocketCodecError / ProtocolFormError; what decodes
// encodes again to bytes that decode and re-encode to the very same bytes; the streams end empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "foundation/protocol_form.h"
#include "net/socket_value.h"
#include "tests/fuzz/fuzz_support.h"

template <class Codec>
int FuzzDecode(const uint8_t* data, size_t size, bool bigEndianId) {
  fuzz::QuietConsole();
  if (size < 1) return 0;
  const size_t formLen = data[0] < size - 1 ? data[0] : size - 1;
  const std::string form(reinterpret_cast<const char*>(data + 1), formLen);
  std::span<const uint8_t> message(data + 1 + formLen, size - 1 - formLen);

  int id = 0;
  if (message.size() >= 4) {
    const uint32_t b0 = message[0], b1 = message[1], b2 = message[2], b3 = message[3];
    id = static_cast<int>(bigEndianId ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0));
  }
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw.emplace();
  (*ProtocolForm::DicRaw)[id] = form;

  try {
    int p = -1;
    auto values = Codec::ByteToData(message, p);
    if (p != id) std::abort();
    if (values) {
      auto again = Codec::DataToByte(p, *values);
      if (!again) std::abort();
      int p2 = -1;
      auto values2 = Codec::ByteToData(*again, p2);
      if (!values2 || p2 != p) std::abort();
      auto third = Codec::DataToByte(p, *values2);
      if (!third || *third != *again) std::abort();
    }
  } catch (const SocketCodecError&) {
  } catch (const ProtocolFormError&) {
  }
  if (!Codec::StreamsEmpty()) std::abort();
  return 0;
}
