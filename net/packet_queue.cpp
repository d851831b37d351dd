#include "net/packet_queue.h"

#include <boost/lockfree/queue.hpp>

// The packets of one read, back to back, and where each ends.
struct PacketBatch {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> ends;
};

struct PacketQueue::Impl {
  boost::lockfree::queue<PacketBatch*> queue{64};
  // Emptied batches go back to the adding thread to be filled again.
  boost::lockfree::queue<PacketBatch*, boost::lockfree::capacity<8>> spare;
  // Each thread's own fields on a cache line of their own: the taking thread moves `index` for every
  // packet, and sharing a line with it would slow every Add.
  alignas(64) PacketBatch* pending = nullptr;  // adding thread
  alignas(64) PacketBatch* current = nullptr;  // taking thread
  std::size_t index = 0;                       // taking thread: the next packet of `current`

  ~Impl() {
    PacketBatch* b = nullptr;
    while (queue.pop(b)) delete b;
    while (spare.pop(b)) delete b;
    delete pending;
    delete current;
  }
};

PacketQueue::PacketQueue() : impl_(std::make_unique<Impl>()) {}

PacketQueue::~PacketQueue() = default;

void PacketQueue::Add(std::span<const std::uint8_t> packet) {
  PacketBatch*& b = impl_->pending;
  if (!b && !impl_->spare.pop(b)) {
    b = new PacketBatch;
    b->bytes.reserve(BatchReserve);  // a read's worth of packets
    b->ends.reserve(BatchReserve / 9);
  }
  b->bytes.insert(b->bytes.end(), packet.begin(), packet.end());
  b->ends.push_back(static_cast<std::uint32_t>(b->bytes.size()));
}

std::size_t PacketQueue::Publish() {
  PacketBatch* b = impl_->pending;
  if (!b || b->ends.empty()) return 0;
  std::size_t k = b->ends.size();
  impl_->pending = nullptr;
  // Counted before they can be taken, so the count never drops below the packets really there.
  published_.store(published_.load(std::memory_order_relaxed) + k, std::memory_order_release);
  impl_->queue.push(b);
  return k;
}

bool PacketQueue::TryDequeue(Packet& out) {
  std::span<const std::uint8_t> view;
  if (!TryDequeue(view)) return false;
  out.assign(view.begin(), view.end());
  return true;
}

bool PacketQueue::TryDequeue(std::span<const std::uint8_t>& out) {
  Impl& q = *impl_;
  if (!q.current || q.index == q.current->ends.size()) {
    if (published_.load(std::memory_order_acquire) == taken_) return false;  // leaves the queue alone
    if (q.current) {
      q.current->bytes.clear();
      q.current->ends.clear();
      if (q.current->bytes.capacity() > 64 * 1024 || !q.spare.bounded_push(q.current)) delete q.current;
      q.current = nullptr;
    }
    PacketBatch* next = nullptr;
    if (!q.queue.pop(next)) return false;
    q.current = next;
    q.index = 0;
  }
  const PacketBatch& b = *q.current;
  std::size_t begin = q.index ? b.ends[q.index - 1] : 0;
  std::size_t end = b.ends[q.index++];
  out = std::span<const std::uint8_t>(b.bytes.data() + begin, end - begin);
  ++taken_;
  return true;
}
