// The engine console: three severities, one line per call. Tests capture the lines exactly.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
};

struct ConsoleLine {
  LogType type;
  std::string text;
  bool operator==(const ConsoleLine&) const = default;
};

class Console {
 public:
  using Sink = std::function<void(LogType, const std::string&)>;
  // Replaces where lines go (standard output by default); returns the previous sink.
  static Sink SetSink(Sink sink);
  static void Write(LogType type, std::string_view text);
  // Whether lines also go to standard output while a capture is active (off by default).
  static void SetEcho(bool echo);

  // Collects every line written while it exists (thread-safe); nested captures each see the lines.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<ConsoleLine> lines() const;
    std::vector<std::string> texts() const;
    // Lines of one severity only.
    std::vector<std::string> texts(LogType type) const;
    void clear();

   private:
    friend class Console;
    void Add(LogType type, const std::string& text);
    mutable std::vector<ConsoleLine> lines_;
  };
};

}  // namespace engine
