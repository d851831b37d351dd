// Multicast callbacks: an ordered list of handlers invoked together, the engine's form of an event
// that several listeners subscribe to ("add the handler after any handler already there").
//
//   Multicast<void(float)> progress;
//   auto id = progress.Add([](float p) { ... });
//   progress(0.5f);        // every handler, in the order added
//   progress.Remove(id);
//
// An invocation runs the handlers that were present when it began: a handler added during an
// invocation first runs on the next one, and a handler removed during an invocation that has not
// run yet is skipped (its owner may be gone). A handler that throws stops the invocation and the
// exception passes to the caller. Not thread-safe: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class Signature>
class Multicast;

template <class... Args>
class Multicast<void(Args...)> {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;  // 0 is never handed out

  Multicast() = default;
  // A copy has the same handlers (new ids are not made: the copy's ids equal the original's).
  Multicast(const Multicast& o) : next_(o.next_) {
    for (auto& e : o.entries_) entries_.push_back(std::make_shared<Entry>(*e));
  }
  Multicast& operator=(const Multicast& o) {
    if (this != &o) *this = Multicast(o);
    return *this;
  }
  Multicast(Multicast&&) = default;
  Multicast& operator=(Multicast&&) = default;

  // Adds a handler after those already there; an empty function is not added (0 is returned).
  Id Add(Handler h) {
    if (!h) return 0;
    Id id = next_++;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(h), false}));
    return id;
  }
  // Removes the handler; false when no handler has that id.
  bool Remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  explicit operator bool() const { return !entries_.empty(); }

  void Invoke(Args... args) const {
    // A snapshot, so handlers may add and remove while it runs; the shared entries tell which of
    // them have been removed meanwhile.
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (!e->removed) e->fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Handler fn;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Id next_ = 1;
};

}  // namespace engine
