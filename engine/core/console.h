// The engine console: three severities, one line per call. Tests capture the lines exactly.
//
// A line costs little when nobody captures: no lock of the console's own and, once this thread has
// written a line as long, no heap allocation. Lines to standard output are buffered and written out
// at the end of each frame (FlushFrame), before every warning or error line (which go to standard
// error, so the order of the two streams holds) and at exit.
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
  // Replaces where lines go (standard output by default); returns the previous sink. A sink may be
  // called from several threads at once.
  static Sink SetSink(Sink sink);
  static void Write(LogType type, std::string_view text);
  // Whether lines also go to standard output while a capture is active (off by default).
  static void SetEcho(bool echo);
  // Writes out the standard-output lines buffered so far; the main loop calls it once a frame.
  static void FlushFrame();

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
    void Add(LogType type, std::string_view text);
    mutable std::vector<ConsoleLine> lines_;
  };
};

}  // namespace engine
