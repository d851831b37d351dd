// A delegate field that one thread may assign while other threads invoke it: each invocation
// calls a snapshot taken under a lock, so the assignment never races a call in progress.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

template <class Signature>
class SharedDelegate {
 public:
  using Function = std::function<Signature>;

  SharedDelegate() = default;
  SharedDelegate(Function f) { *this = std::move(f); }  // NOLINT: assignable like the function itself
  SharedDelegate(const SharedDelegate&) = delete;
  SharedDelegate& operator=(const SharedDelegate&) = delete;

  SharedDelegate& operator=(Function f) {
    auto next = f ? std::make_shared<const Function>(std::move(f)) : nullptr;
    std::lock_guard lock(mu_);
    fn_ = std::move(next);
    return *this;
  }
  SharedDelegate& operator=(std::nullptr_t) { return *this = Function(); }

  explicit operator bool() const { return Get() != nullptr; }
  // The current function (null when none is set).
  std::shared_ptr<const Function> Get() const {
    std::lock_guard lock(mu_);
    return fn_;
  }
  // Calls the current function, if any; false when none was set.
  template <class... A>
  bool Invoke(A&&... args) const {
    auto f = Get();
    if (!f) return false;
    (*f)(std::forward<A>(args)...);
    return true;
  }

 private:
  mutable std::mutex mu_;
  std::shared_ptr<const Function> fn_;
};
