#include "engine/core/console.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace engine {

namespace {
struct State {
  State() { std::atexit([] { std::fflush(stdout); }); }
  std::mutex mu;  // captures and echo, and the list of sinks
  std::vector<Console::Capture*> captures;
  std::atomic<int> captureCount{0};  // captures.size(), read without the lock
  bool echo = false;
  // The current sink (null: the standard streams), read without the lock. Every sink ever set is
  // kept, since a line may still be going out through an old one on another thread.
  std::atomic<const Console::Sink*> sink{nullptr};
  std::vector<std::unique_ptr<const Console::Sink>> sinks;
};
State& S() {
  // Never destroyed: objects that outlive main and threads still running at exit write lines too.
  static State* s = new State;
  return *s;
}

void WriteLine(FILE* out, std::string_view prefix, std::string_view text) {
  // One line at a time per stream, also when several threads write.
  flockfile(out);
  fwrite_unlocked(prefix.data(), 1, prefix.size(), out);
  fwrite_unlocked(text.data(), 1, text.size(), out);
  putc_unlocked('\n', out);
  funlockfile(out);
}

void Print(LogType type, std::string_view text) {
  if (type == LogType::Log) {
    WriteLine(stdout, "", text);  // left in the buffer until the frame ends
    return;
  }
  std::fflush(stdout);  // what came before this line is seen before it
  WriteLine(stderr, type == LogType::Warning ? "[warning] " : "[error] ", text);
  std::fflush(stderr);
}

// Hands the line to a sink as the std::string it takes, built in a buffer of this thread that is
// kept from line to line. A sink that writes a line itself gets a string of its own for that one.
void ToSink(const Console::Sink& sink, LogType type, std::string_view text) {
  // Once the thread's buffer has been destroyed (a thread ending, or objects destroyed after the main
  // thread's at exit writing lines), each line gets a string of its own.
  thread_local bool lineGone = false;
  struct Line {
    std::string text;
    ~Line() { lineGone = true; }
  };
  thread_local Line buffer;
  thread_local bool busy = false;
  if (busy || lineGone) {
    sink(type, std::string(text));
    return;
  }
  struct Busy {
    Busy() { busy = true; }
    ~Busy() { busy = false; }
  } scope;
  std::string& line = buffer.text;
  line.assign(text);
  sink(type, line);
}

}  // namespace

void Debug::Log(std::string_view text) { Console::Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Console::Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Console::Write(LogType::Error, text); }

Console::Sink Console::SetSink(Sink sink) {
  State& s = S();
  std::lock_guard lock(s.mu);
  const Sink* previous = s.sink.load(std::memory_order_relaxed);
  Sink out = previous ? *previous : Sink();
  const Sink* next = nullptr;
  if (sink) {
    s.sinks.push_back(std::make_unique<const Sink>(std::move(sink)));
    next = s.sinks.back().get();
  }
  s.sink.store(next, std::memory_order_release);
  return out;
}

void Console::SetEcho(bool echo) {
  std::lock_guard lock(S().mu);
  S().echo = echo;
}

void Console::Write(LogType type, std::string_view text) {
  State& s = S();
  if (s.captureCount.load(std::memory_order_acquire) > 0) {
    std::lock_guard lock(s.mu);
    for (Capture* c : s.captures) c->Add(type, text);
    if (!s.captures.empty() && !s.echo) return;
  }
  if (const Sink* sink = s.sink.load(std::memory_order_acquire)) {
    ToSink(*sink, type, text);
  } else {
    Print(type, text);
  }
}

void Console::FlushFrame() { std::fflush(stdout); }

Console::Capture::Capture() {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.captures.push_back(this);
  s.captureCount.store(static_cast<int>(s.captures.size()), std::memory_order_release);
}

Console::Capture::~Capture() {
  State& s = S();
  std::lock_guard lock(s.mu);
  auto& v = s.captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  s.captureCount.store(static_cast<int>(v.size()), std::memory_order_release);
}

void Console::Capture::Add(LogType type, std::string_view text) { lines_.push_back({type, std::string(text)}); }

std::vector<ConsoleLine> Console::Capture::lines() const {
  std::lock_guard lock(S().mu);
  return lines_;
}

std::vector<std::string> Console::Capture::texts() const {
  std::lock_guard lock(S().mu);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

std::vector<std::string> Console::Capture::texts(LogType type) const {
  std::lock_guard lock(S().mu);
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.type == type) out.push_back(l.text);
  return out;
}

void Console::Capture::clear() {
  std::lock_guard lock(S().mu);
  lines_.clear();
}

}  // namespace engine
