// What the activity bridges share: binding the activity once per bridge class, and the failure
// shape of their operations (two console lines, then the operation's failure value).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/android/android.h"
#include "engine/core/console.h"
#include "engine/core/guarded_call.h"

namespace native_bridge {

// The activity class of the app's Android part.
inline constexpr const char* kActivityClass = "com.velmor.AI.lorvantiquel.OverrideVexaActivity";

// Binds on the first call only: the class handle is stored once it is found, and then the class's
// static "instance" is read into `activity` (null when it was null or could not be read). A failed
// class lookup leaves `jc` empty, so the next call tries again.
void BindActivity(std::optional<engine::AndroidJavaClass>& jc, const std::string& activityName,
                  engine::AndroidJavaObject& activity);

// "True" or "False", as the bridges write booleans.
inline const char* BoolText(bool b) { return b ? "True" : "False"; }

void LogFailure(const char* failureText, const std::string& message);

// Runs `body`; on any exception logs `failureText`, then the exception's message, and returns
// `fallback`.
template <class R, class F>
R Guarded(const char* failureText, R fallback, F&& body) {
  std::optional<R> result;
  engine::GuardedCallReport([&] { result.emplace(std::forward<F>(body)()); },
                            [&](const std::string& message) { LogFailure(failureText, message); });
  return result ? std::move(*result) : std::move(fallback);
}

template <class F>
void Guarded(const char* failureText, F&& body) {
  engine::GuardedCallReport(std::forward<F>(body), [&](const std::string& message) { LogFailure(failureText, message); });
}

}  // namespace native_bridge
