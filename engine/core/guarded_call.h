// The one way the engine calls code it does not own (component hooks, posted functions, frame calls
// and services, routine steps, wait conditions, event handlers, channel events, request callbacks).
// Whatever such code throws, std::exception or not, stops at this boundary as one console error line
// and the caller carries on with its own state intact.
//
//   if (!engine::GuardedCall("Update of " + name, [&] { c->Update(); })) { /* it failed */ }
//
// The line reads "Exception in <where>: <message>"; a throw of something that is not a
// std::exception reads "<message>" as "unknown exception". Code whose log line is fixed by its
// callers' contract (a handler that logs its message alone, say) passes its own reporter.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The message of the exception in flight; call only inside a catch block.
std::string CurrentExceptionMessage();

// Logs "Exception in <where>: <message>" for the exception in flight.
void LogCurrentException(std::string_view where);

// Runs fn; returns false, after logging one line, when it threw.
template <class F>
bool GuardedCall(std::string_view where, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    LogCurrentException(where);
    return false;
  }
}

// Runs fn; when it throws, hands the message to report (which must not throw) and returns false.
template <class F, class R>
bool GuardedCallReport(F&& fn, R&& report) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    report(CurrentExceptionMessage());
    return false;
  }
}

}  // namespace engine
