// Fuzz target for the TCP client's reassembly of the received stream.
//
// Even first byte: the rest describes packets (a length byte, then that many body bytes, repeated)
// and a seed for how the stream is cut into reads; every cut must yield exactly the packets that
// carry a body, in order, and no framing error.
// Odd first byte: the rest is arbitrary bytes, cut into reads by their own values; the reassembly
// must never crash, never hang, and never hand on a packet that is not whole and within the bound.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/packet_reassembler.h"
#include "net/socket_for_vexa.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int64_t kMax = 64 * 1024;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::uint32_t Next(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

void PutInt(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::int32_t TotalOf(const Bytes& packet) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(packet[4 + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

void ValidStream(const std::uint8_t* data, size_t size) {
  if (size < 4) return;
  std::uint32_t seed = 0;
  std::memcpy(&seed, data, 4);
  seed |= 1;
  data += 4;
  size -= 4;
  Bytes stream;
  std::vector<Bytes> expected;
  std::uint32_t id = 0;
  for (size_t i = 0; i < size;) {
    size_t len = data[i++];
    len = std::min(len, size - i);
    Bytes packet;
    PutInt(packet, id++);
    PutInt(packet, static_cast<std::uint32_t>(8 + len));
    packet.insert(packet.end(), data + i, data + i + len);
    i += len;
    stream.insert(stream.end(), packet.begin(), packet.end());
    if (len > 0) expected.push_back(packet);  // an 8-byte packet carries nothing and is not handed on
  }
  PacketReassembler r(kMax);
  std::vector<Bytes> got;
  auto sink = [&](std::span<const std::uint8_t> p) { got.emplace_back(p.begin(), p.end()); };
  for (size_t off = 0; off < stream.size();) {
    size_t n = 1 + Next(seed) % SocketForVexa::ReceiveBufferSize;
    n = std::min(n, stream.size() - off);
    Check(r.DoPackage(stream.data() + off, n, sink) == PacketReassembler::Result::Ok);
    off += n;
  }
  Check(got == expected);
  Check(r.CurLength() == 0 && r.CurPosForHead() == 0);  // nothing left half-done
}

void ArbitraryBytes(const std::uint8_t* data, size_t size) {
  PacketReassembler r(kMax);
  auto sink = [&](std::span<const std::uint8_t> s) {
    Bytes p(s.begin(), s.end());
    Check(p.size() > 8 && static_cast<std::int64_t>(p.size()) <= kMax);
    Check(TotalOf(p) == static_cast<std::int32_t>(p.size()));
  };
  for (size_t off = 0; off < size;) {
    size_t n = std::min<size_t>(1 + data[off] % 97, size - off);
    PacketReassembler::Result res = r.DoPackage(data + off, n, sink);
    Check(res != PacketReassembler::Result::NoProgress);
    if (res == PacketReassembler::Result::BadLength) {
      std::int64_t t = r.BadTotalLength();
      Check(t < 8 || t > kMax);
      return;  // receiving ends here
    }
    off += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    ValidStream(data + 1, size - 1);
  } else {
    ArbitraryBytes(data + 1, size - 1);
  }
  return 0;
}
