#include "engine/core/frame_phases.h"

#include <string>

#include "engine/core/guarded_call.h"

namespace engine {

void FramePhases::Enlist(Component* c) {
  if (!c->IsDriven()) return;
  if (c->phases_ & Component::kUpdate) {
    c->slotUpdate_ = static_cast<int>(updaters_.size());
    updaters_.push_back(c);
  }
  if (c->phases_ & Component::kLateUpdate) {
    c->slotLate_ = static_cast<int>(lateUpdaters_.size());
    lateUpdaters_.push_back(c);
  }
}

void FramePhases::Delist(Component* c) {
  if (c->slotUpdate_ >= 0) {
    updaters_[c->slotUpdate_] = nullptr;
    c->slotUpdate_ = -1;
    needCompact_ = true;
  }
  if (c->slotLate_ >= 0) {
    lateUpdaters_[c->slotLate_] = nullptr;
    c->slotLate_ = -1;
    needCompact_ = true;
  }
}

void FramePhases::QueueStart(Component* c) {
  if (!c->started_) pendingStart_.emplace_back(c);
}

void FramePhases::RunStarts() {
  for (int rounds = 0; !pendingStart_.empty() && rounds < 16; ++rounds) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_ || c->destroying_) continue;
      if (!c->enabledState_) continue;  // waits until it is enabled again
      c->started_ = true;
      GuardedCall("Start of " + c->name(), [c] { c->Start(); });
    }
  }
}

void FramePhases::RunPhase(std::vector<Component*>& list, void (Component::*call)(), const char* what) {
  // Indexed, not iterated: components added during the pass grow the list, and they wait for the
  // next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // Components live apart from each other on the heap: fetch a few ahead of the call.
    if (i + 8 < n && list[i + 8]) __builtin_prefetch(list[i + 8]);
    Component* c = list[i];
    if (c && c->started_ && c->enabledState_) {
      // Only a failing call pays for its line's text.
      try {
        (c->*call)();
      } catch (...) {
        LogCurrentException(std::string(what) + " of " + c->name());
      }
    }
  }
}

void FramePhases::RunUpdates() { RunPhase(updaters_, &Component::Update, "Update"); }
void FramePhases::RunLateUpdates() { RunPhase(lateUpdaters_, &Component::LateUpdate, "LateUpdate"); }

void FramePhases::Compact() {
  if (!needCompact_) return;
  needCompact_ = false;
  auto squeeze = [](std::vector<Component*>& list, int Component::*slot) {
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      list[w] = list[i];
      list[w]->*slot = static_cast<int>(w);
      ++w;
    }
    list.resize(w);
  };
  squeeze(updaters_, &Component::slotUpdate_);
  squeeze(lateUpdaters_, &Component::slotLate_);
}

void FramePhases::Clear() {
  updaters_.clear();
  lateUpdaters_.clear();
  pendingStart_.clear();
  needCompact_ = false;
}

}  // namespace engine
