// A multicast event of the command channels. Handlers are added and removed on the main thread
// while the event may be raised on the network thread.
//
// - A raise calls the handlers in the order they were added; a handler removed meanwhile is skipped.
// - Once Remove or Clear has returned, the removed handlers are not running on another thread and
//   are never called again: the call waits for raises in progress on other threads (not for one in
//   progress on the calling thread, so a handler may remove handlers). A call from inside a raise
//   does not wait for a raise whose thread is itself waiting in Remove or Clear inside a raise of
//   this event either: two threads whose handlers remove handlers at the same moment would otherwise
//   wait for each other for ever.
// - A handler may destroy the object that owns the event (the raise keeps what it needs alive);
//   destroying the event waits for raises on other threads like Clear.
// - An event made with a name is a guarded boundary: a handler that throws is logged as one line,
//   "Exception in <name>: <message>", and the raise goes on with the next handler, so the channel
//   state the raiser is in the middle of updating stays sound. Without a name, an exception ends
//   the raise and reaches the raiser.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/guarded_call.h"

template <class... A>
class ChannelEvent {
 public:
  using Handler = std::function<void(A...)>;
  using Token = std::uint64_t;

  ChannelEvent() = default;
  explicit ChannelEvent(std::string name) { s_->name = std::move(name); }
  ChannelEvent(const ChannelEvent&) = delete;
  ChannelEvent& operator=(const ChannelEvent&) = delete;
  ~ChannelEvent() { Clear(); }

  // Adds a handler after those already there; the token removes it again.
  Token Add(Handler handler) {
    State& s = *s_;
    std::lock_guard lock(s.mu);
    auto next = std::make_shared<List>(s.list ? *s.list : List{});
    Token token = s.nextToken++;
    next->emplace_back(token, std::move(handler));
    s.list = std::move(next);
    s.any.store(true, std::memory_order_release);
    return token;
  }

  void Remove(Token token) {
    State& s = *s_;
    std::unique_lock lock(s.mu);
    if (s.list) {
      auto next = std::make_shared<List>();
      for (const auto& entry : *s.list)
        if (entry.first != token) next->push_back(entry);
      s.list = next->empty() ? nullptr : std::move(next);
      s.any.store(s.list != nullptr, std::memory_order_release);
    }
    s.WaitForOtherRaises(lock);
  }

  void Clear() {
    State& s = *s_;
    std::unique_lock lock(s.mu);
    s.list = nullptr;
    s.any.store(false, std::memory_order_release);
    s.WaitForOtherRaises(lock);
  }

  bool HasHandler() const {
    std::lock_guard lock(s_->mu);
    return s_->list != nullptr;
  }

  void Raise(A... args) const {
    if (!s_->any.load(std::memory_order_acquire)) return;  // no handler: no lock either
    std::shared_ptr<State> s = s_;
    std::shared_ptr<const List> list;
    {
      std::lock_guard lock(s->mu);
      if (!s->list) return;
      list = s->list;
      ++s->active;
    }
    RaiseScope scope(s.get());
    for (const auto& entry : *list) {
      if (list->size() > 1 && !s->StillThere(entry.first)) continue;
      if (s->name.empty()) entry.second(args...);
      else engine::GuardedCall(s->name, [&] { entry.second(args...); });
    }
  }

 private:
  using List = std::vector<std::pair<Token, Handler>>;

  struct State {
    std::mutex mu;
    std::condition_variable idle;
    int active = 0;  // raises in progress, on any thread
    int blocked = 0;  // of those, raises whose thread waits in WaitForOtherRaises
    std::shared_ptr<const List> list;
    std::atomic<bool> any{false};  // whether `list` has a handler; written under `mu`
    Token nextToken = 1;
    std::string name;  // set once, before any raise

    void WaitForOtherRaises(std::unique_lock<std::mutex>& lock) {
      int mine = 0;
      for (const State* r : Raising()) mine += r == this;
      blocked += mine;
      if (mine) idle.notify_all();  // a thread waiting for this one's raises need not any more
      // A thread in no raise of its own waits for every raise: none of them waits for it.
      idle.wait(lock, [&] { return mine ? active <= blocked : active == 0; });
      blocked -= mine;
    }
    bool StillThere(Token token) {
      std::lock_guard lock(mu);
      if (!list) return false;
      for (const auto& entry : *list)
        if (entry.first == token) return true;
      return false;
    }
  };

  // The events this thread is raising, innermost last.
  static std::vector<const State*>& Raising() {
    thread_local std::vector<const State*> raising;
    return raising;
  }

  struct RaiseScope {
    explicit RaiseScope(State* st) : s(st) { Raising().push_back(st); }
    ~RaiseScope() {
      auto& mine = Raising();
      for (auto it = mine.rbegin(); it != mine.rend(); ++it)
        if (*it == s) {
          mine.erase(std::next(it).base());
          break;
        }
      std::lock_guard lock(s->mu);
      --s->active;
      // Also while other raises go on: a Remove inside one of them waits for this one only.
      s->idle.notify_all();
    }
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;
    State* s;
  };

  std::shared_ptr<State> s_ = std::make_shared<State>();
};
