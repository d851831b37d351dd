// Cuts the TCP channel's received byte stream, read by read, into whole packets of the TCP format: an
// 8-byte little-endian header of command id and total length (header included), then the fields.
//
//   PacketReassembler r;
//   r.DoPackage(buf, n, [&](std::span<const std::uint8_t> packet) { queue.Add(packet); });
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Cuts a byte stream, read by read, into whole packets. Only one read is worked on at a time.
class PacketReassembler {
 public:
  static constexpr int HeadLen = 8;
  // Default upper bound on a packet's total length, header included.
  static constexpr std::int64_t DefaultMaxPacket = 16 * 1024 * 1024;

  enum class Result {
    Ok,
    // A header's total length is below the header's own length or above the bound; no packet was
    // delivered for it and the stream cannot be cut any further.
    BadLength,
    // A pass over the read consumed nothing (a guard; the rules above always make progress).
    NoProgress,
  };

  // Receives one whole packet, header included; the bytes are valid during the call only.
  using PacketSink = std::function<void(std::span<const std::uint8_t>)>;

  explicit PacketReassembler(std::int64_t maxPacket = DefaultMaxPacket) : maxPacket_(maxPacket) {}

  // Works on one read of `n` bytes, handing every whole packet to `onPacket` in stream order.
  // Packets of total length 8 carry nothing and are consumed without being handed on.
  Result DoPackage(const std::uint8_t* data, std::size_t n, const PacketSink& onPacket);

  // Forgets a partly received packet (a new connection starts a new stream).
  void Reset();

  int CurLength() const { return CurLength_; }
  int CurPosForHead() const { return CurPosForHead_; }
  // The total length of the header that was refused, after BadLength.
  std::int64_t BadTotalLength() const { return badLength_; }

 private:
  bool BadTotal(std::int64_t total) const { return total < HeadLen || total > maxPacket_; }

  std::int64_t maxPacket_;
  int CurLength_ = 0;      // body bytes still missing of the packet being assembled
  int CurPos_ = 0;         // where the next body bytes go in CurPackage_
  int CurPosForHead_ = 0;  // header bytes collected so far of a header split across reads
  std::vector<std::uint8_t> CurPackage_;  // a packet that spans reads, header included
  bool havePackage_ = false;
  std::uint8_t workStream_[HeadLen] = {};
  std::int64_t badLength_ = 0;
};
