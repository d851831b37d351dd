// The asynchronous TCP client under the TCP command channel: one IPv4 connection to a numeric
// address, the received stream cut into whole packets (an 8-byte little-endian header of command id
// and total length, then the fields) and queued for the main thread, and sends through a pool of
// ten operations. It never decodes; the channel does that on the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/channel_event.h"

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

// Packets received on the network thread, taken on the main thread: lock-free, one thread adding
// and one taking. The packets of one read are handed over together.
class PacketQueue {
 public:
  using Packet = std::vector<std::uint8_t>;
  PacketQueue();
  ~PacketQueue();
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // Adding thread: collects a packet, then hands everything collected over; Publish returns how
  // many packets it handed over.
  void Add(std::span<const std::uint8_t> packet);
  std::size_t Publish();

  // Taking thread: the next packet, in the order they were added (`out` keeps its capacity).
  bool TryDequeue(Packet& out);
  // The same without a copy: `out` stays valid until the next call on this queue.
  bool TryDequeue(std::span<const std::uint8_t>& out);
  // Taking thread: the number of packets handed over and not yet taken.
  std::size_t Count() const { return published_.load(std::memory_order_acquire) - taken_; }
  bool IsEmpty() const { return Count() == 0; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  // Written by the adding thread only; kept away from what the taking thread writes.
  alignas(64) std::atomic<std::size_t> published_{0};
  alignas(64) std::size_t taken_ = 0;
};

class SocketForVexa {
  struct Core;
  // Shared with the operations in flight on the network thread; declared first because the public
  // members below refer into it.
  std::shared_ptr<Core> core_;

 public:
  static constexpr int ReceiveBufferSize = 2046;
  static constexpr int SendPoolSize = 10;
  // The name given to OnSockeError when the stream carries a header that cannot be a packet.
  static constexpr const char* FramingErrorName = "InvalidPacketLength";

  SocketForVexa();
  // Closes the socket; operations still in flight finish on the network thread and raise nothing.
  ~SocketForVexa();
  SocketForVexa(const SocketForVexa&) = delete;
  SocketForVexa& operator=(const SocketForVexa&) = delete;

  // Starts connecting to `server` (a numeric IPv4 address) and `port`. Ignored while a connect is
  // in progress; a connected client first closes its connection and then connects again. Throws
  // std::invalid_argument for an address that does not parse and std::out_of_range for a port
  // outside 0..65535.
  void ConnectSocket(const std::string& server, int port);
  // Sends a whole encoded packet when connected; the operation keeps `data` until it completes.
  // With all ten operations busy the data is dropped and counted by the stall rule: more than 100
  // refused sends in a row spanning more than 30 seconds disconnect the client.
  void SendData(int code, std::vector<std::uint8_t> data);
  // Shuts the connection down and closes the socket, then raises OnDisconnected.
  void DisConnect();

  // Refused sends in a row (main thread); 0 after a send that found a free operation.
  float GetWaitCount() const { return WaitCount; }
  // Reads with data that have been cut into packets so far (any thread).
  std::uint64_t ReadCount() const;

  // Completions and raises run on the network thread, except OnDisconnected (the caller of
  // DisConnect, the main thread for the stall rule).
  std::atomic<bool>& IsConnected;
  ChannelEvent<>& OnConnected;
  ChannelEvent<>& OnDisconnected;
  ChannelEvent<>& OnReceive;
  ChannelEvent<const std::string&>& OnSockeError;
  PacketQueue& PackageQuene;

 private:
  // Stall rule state, touched by SendData only.
  std::int64_t BeginWaitTime = 0;  // wall clock, epoch milliseconds
  float WaitCount = 0;
};
