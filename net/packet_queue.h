// The hand-over of received packets from the network thread to the main thread: lock-free, one
// thread adding and one taking.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Packets received on the network thread, taken on the main thread. The packets of one read are
// handed over together.
class PacketQueue {
 public:
  using Packet = std::vector<std::uint8_t>;
  // Room a new batch starts with: the bytes of one read of the TCP client.
  static constexpr std::size_t BatchReserve = 2046;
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
