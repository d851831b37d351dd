// A map from timer id to a value that remembers the order in which ids were entered. Lookup, entry
// and removal by id are constant time on average; walking visits the live entries in entry order.
// Removal leaves a hole that later compaction reclaims, so a long-lived table with many removals
// stays proportional to its live entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template <class V>
class TimeTable {
 public:
  struct Slot {
    std::string id;
    std::optional<V> value;  // empty once removed
  };

  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

  // Enters or replaces the value under `id`; a replaced entry keeps its place in the order.
  void Set(const std::string& id, V value) {
    auto [it, added] = index_.try_emplace(id, slots_.size());
    if (!added) {
      slots_[it->second].value = std::move(value);
      return;
    }
    slots_.push_back(Slot{id, std::move(value)});
  }

  V* Find(const std::string& id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &*slots_[it->second].value;
  }
  const V* Find(const std::string& id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &*slots_[it->second].value;
  }

  void Remove(const std::string& id) {
    auto it = index_.find(id);
    if (it == index_.end()) return;
    slots_[it->second].value.reset();
    index_.erase(it);
    if (slots_.size() > 32 && index_.size() < slots_.size() / 2) Compact();
  }

  void Clear() {
    slots_.clear();
    index_.clear();
  }

  // Entries by position, holes included: positions stay put while nothing is removed, so a walk by
  // position is not disturbed by entries added behind it.
  std::size_t slotCount() const { return slots_.size(); }
  const Slot& slot(std::size_t i) const { return slots_[i]; }
  Slot& slot(std::size_t i) { return slots_[i]; }

  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.value) f(s.id, *s.value);
  }

 private:
  void Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].value) continue;
      if (out != i) slots_[out] = std::move(slots_[i]);
      index_[slots_[out].id] = out;
      ++out;
    }
    slots_.resize(out);
  }

  std::vector<Slot> slots_;
  std::unordered_map<std::string, std::size_t> index_;
};
