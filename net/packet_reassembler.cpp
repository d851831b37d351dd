#include "net/packet_reassembler.h"

#include <cstring>

namespace {

std::int32_t ReadInt32LE(const std::uint8_t* p) {
  std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                    std::uint32_t(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

}  // namespace

void PacketReassembler::Reset() {
  CurLength_ = 0;
  CurPos_ = 0;
  CurPosForHead_ = 0;
  havePackage_ = false;
}

PacketReassembler::Result PacketReassembler::DoPackage(const std::uint8_t* data, std::size_t n,
                                                       const PacketSink& onPacket) {
  std::size_t offset = 0;
  while (offset < n) {
    const std::size_t before = offset;
    if (CurLength_ == 0) {
      if (CurPosForHead_ == 0 && n - offset >= HeadLen) {
        // A header at hand, and maybe its whole packet too: handed on straight from the read.
        std::int32_t total = ReadInt32LE(data + offset + 4);  // the command id before it is not used
        if (BadTotal(total)) {
          badLength_ = total;
          return Result::BadLength;
        }
        if (n - offset >= static_cast<std::size_t>(total)) {
          if (total > HeadLen) onPacket(std::span<const std::uint8_t>(data + offset, static_cast<std::size_t>(total)));
          offset += static_cast<std::size_t>(total);
          continue;
        }
      }
      // Header: collect its eight bytes, possibly over several reads.
      std::size_t need = HeadLen - CurPosForHead_;
      std::size_t remain = n - offset;
      if (remain < need) {
        std::memcpy(workStream_ + CurPosForHead_, data + offset, remain);
        CurPosForHead_ += static_cast<int>(remain);
        offset = n;
      } else {
        std::memcpy(workStream_ + CurPosForHead_, data + offset, need);
        offset += need;
        CurPosForHead_ = 0;
        std::int32_t total = ReadInt32LE(workStream_ + 4);
        if (BadTotal(total)) {
          badLength_ = total;
          return Result::BadLength;
        }
        if (total == HeadLen) {
          havePackage_ = false;  // nothing follows the header: consumed, never handed on
        } else {
          CurPackage_.resize(static_cast<std::size_t>(total));
          std::memcpy(CurPackage_.data(), workStream_, HeadLen);
          CurPos_ = HeadLen;
          CurLength_ = total - HeadLen;
          havePackage_ = true;
        }
      }
    }
    if (havePackage_ && CurLength_ != 0) {
      std::size_t remain = n - offset;
      if (remain < static_cast<std::size_t>(CurLength_)) {
        std::memcpy(CurPackage_.data() + CurPos_, data + offset, remain);
        CurPos_ += static_cast<int>(remain);
        CurLength_ -= static_cast<int>(remain);
        offset = n;
      } else {
        std::memcpy(CurPackage_.data() + CurPos_, data + offset, static_cast<std::size_t>(CurLength_));
        offset += static_cast<std::size_t>(CurLength_);
        CurLength_ = 0;
        CurPos_ = 0;
        havePackage_ = false;
        onPacket(CurPackage_);
        // One large packet does not keep its memory for the rest of the connection.
        if (CurPackage_.capacity() > 64 * 1024) CurPackage_ = {};
      }
    }
    if (offset == before) return Result::NoProgress;
  }
  return Result::Ok;
}
