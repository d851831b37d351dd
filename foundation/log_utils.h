// The levelled logger: joins values with a tab, drops what is below the current level, and follows
// every error with a line naming the calling type and method.
#pragma once

#include <atomic>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Level numbers (a holder of constants, not an enumeration).
struct mLogLevel {
  static constexpr int ALL = 0;
  static constexpr int INFO = 1;
  static constexpr int WARN = 2;
  static constexpr int ERROR = 3;
  static constexpr int NONE = 4;
};

class LogUtils {
 public:
  // A value's text form as the log shows it.
  template <class T>
  static std::string ToText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return v ? "True" : "False";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<T, float>) {
      return FloatText(static_cast<double>(v), true);
    } else if constexpr (std::is_floating_point_v<T>) {
      return FloatText(static_cast<double>(v), false);
    } else {
      std::ostringstream os;
      os << v;
      return os.str();
    }
  }

  static void Log(const std::string& text) { LogLevel({text}, mLogLevel::INFO, {}); }
  template <class... A>
  static void Debug(const A&... values) {
    LogLevel({ToText(values)...}, mLogLevel::INFO, {});
  }
  template <class... A>
  static void Warning(const A&... values) {
    LogLevel({ToText(values)...}, mLogLevel::WARN, {});
  }
  // LogUtils::Error(values...): the caller's location is taken where the call is written.
  template <class... A>
  struct Error {
    Error(const A&... values, std::source_location where = std::source_location::current()) {
      LogLevel({ToText(values)...}, mLogLevel::ERROR, where);
    }
  };
  template <class... A>
  Error(const A&...) -> Error<A...>;
  static void LogSocket(const std::string& text) {
    if (isLogSocket) LogLevel({text}, mLogLevel::INFO, {});
  }
  static void SetLogLevel(int level) { CurrentLogLevel.store(level, std::memory_order_relaxed); }
  static int GetLogLevel() { return CurrentLogLevel.load(std::memory_order_relaxed); }
  static void BeginSample(const std::string&) {}
  static void EndSample() {}

  // "{0}.{1}(): " with the declaring type (namespace included) and the method of a function
  // signature as the compiler names it; "" when it names no function.
  static std::string GetStackInfo(std::string_view functionSignature);

 private:
  static void LogLevel(const std::vector<std::string>& values, int level, std::source_location where);
  // The shortest text that reads back as the same value (in single precision for floats).
  static std::string FloatText(double v, bool single);
  // Read on the socket threads too: an atomic, so a level change while a connection is live is no
  // data race.
  static inline std::atomic<int> CurrentLogLevel{0};
  static inline bool isLogSocket = true;
};
