// Internal: the tween records in fixed chunks. A record never moves once made, whatever is added
// after it (so its own callbacks may start tweens while they run), and the records of one chunk
// lie side by side, which keeps a pass over all of them quick. A grown slot is not yet reset.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/tween_record.h"

namespace engine {

class TweenSlots {
 public:
  static constexpr uint32_t kChunk = 256;

  uint32_t size() const { return size_; }
  TweenRecord& operator[](uint32_t i) { return chunks_[i / kChunk]->hot[i % kChunk]; }
  const TweenRecord& operator[](uint32_t i) const { return chunks_[i / kChunk]->hot[i % kChunk]; }
  // A new free record at the end; returns its index.
  uint32_t Grow() {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<Chunk>());
    return size_++;
  }
  // Puts the slot back to a free record with its cold part.
  void Reset(uint32_t i) {
    Chunk& c = *chunks_[i / kChunk];
    c.hot[i % kChunk] = TweenRecord{};
    c.cold[i % kChunk] = TweenRecordCold{};
    c.hot[i % kChunk].cold = &c.cold[i % kChunk];
    c.cold[i % kChunk].slot = i;
  }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }

 private:
  // The parts every step reads lie side by side; the cold parts apart from them.
  struct Chunk {
    TweenRecord hot[kChunk];
    TweenRecordCold cold[kChunk];
  };
  std::vector<std::unique_ptr<Chunk>> chunks_;
  uint32_t size_ = 0;
};

}  // namespace engine
