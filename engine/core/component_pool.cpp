// Size-class pools for components. Freed blocks are reused by the next component of the same size
// class; slabs are never returned, as scenes build and drop components of the same kinds again.
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/component.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_PLAIN_COMPONENT_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_PLAIN_COMPONENT_HEAP 1
#endif
#endif

namespace engine {

#ifndef QV_PLAIN_COMPONENT_HEAP
namespace {
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex mu;
  FreeBlock* free[kMaxPooled / kGrain + 1] = {};
  char* cursor[kMaxPooled / kGrain + 1] = {};
  std::size_t left[kMaxPooled / kGrain + 1] = {};
};

Pools& P() {
  static Pools* pools = new Pools();  // lives for the process: components may outlive static teardown
  return *pools;
}
}  // namespace

void* Component::operator new(std::size_t size) {
  if (size > kMaxPooled) return ::operator new(size);
  const std::size_t cls = (size + kGrain - 1) / kGrain;
  const std::size_t block = cls * kGrain;
  Pools& p = P();
  std::lock_guard lock(p.mu);
  if (FreeBlock* b = p.free[cls]) {
    p.free[cls] = b->next;
    return b;
  }
  if (p.left[cls] < block) {
    p.cursor[cls] = static_cast<char*>(::operator new(kSlab, std::align_val_t{64}));
    p.left[cls] = kSlab;
  }
  void* out = p.cursor[cls];
  p.cursor[cls] += block;
  p.left[cls] -= block;
  return out;
}

void Component::operator delete(void* ptr, std::size_t size) {
  if (!ptr) return;
  if (size > kMaxPooled) {
    ::operator delete(ptr);
    return;
  }
  const std::size_t cls = (size + kGrain - 1) / kGrain;
  Pools& p = P();
  std::lock_guard lock(p.mu);
  auto* b = static_cast<FreeBlock*>(ptr);
  b->next = p.free[cls];
  p.free[cls] = b;
}
#else
// Under the sanitizers every component gets its own heap block, so use-after-free stays visible.
void* Component::operator new(std::size_t size) { return ::operator new(size); }
void Component::operator delete(void* ptr, std::size_t) { ::operator delete(ptr); }
#endif

}  // namespace engine
