#include "engine/core/console.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct State {
  std::mutex mu;
  Console::Sink sink;
  std::vector<Console::Capture*> captures;
  bool echo = false;
};
State& S() {
  static State s;
  return s;
}
void Print(LogType type, const std::string& text) {
  FILE* out = type == LogType::Log ? stdout : stderr;
  const char* prefix = type == LogType::Log ? "" : type == LogType::Warning ? "[warning] " : "[error] ";
  std::fprintf(out, "%s%s\n", prefix, text.c_str());
  std::fflush(out);
}
}  // namespace

void Debug::Log(std::string_view text) { Console::Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Console::Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Console::Write(LogType::Error, text); }

Console::Sink Console::SetSink(Sink sink) {
  std::lock_guard lock(S().mu);
  std::swap(S().sink, sink);
  return sink;
}

void Console::SetEcho(bool echo) {
  std::lock_guard lock(S().mu);
  S().echo = echo;
}

void Console::Write(LogType type, std::string_view view) {
  std::string text(view);
  std::lock_guard lock(S().mu);
  for (Capture* c : S().captures) c->Add(type, text);
  if (!S().captures.empty() && !S().echo) return;
  if (S().sink) S().sink(type, text);
  else Print(type, text);
}

Console::Capture::Capture() {
  std::lock_guard lock(S().mu);
  S().captures.push_back(this);
}

Console::Capture::~Capture() {
  std::lock_guard lock(S().mu);
  auto& v = S().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Console::Capture::Add(LogType type, const std::string& text) { lines_.push_back({type, text}); }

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
