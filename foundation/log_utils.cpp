#include "foundation/log_utils.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/console.h"

namespace {
// Strips a template argument list or parameter list that starts at `open` ('<' or '(').
size_t MatchingClose(std::string_view s, size_t open) {
  char o = s[open], c = o == '<' ? '>' : ')';
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == o) ++depth;
    else if (s[i] == c && --depth == 0) return i;
  }
  return std::string_view::npos;
}
}  // namespace

std::string LogUtils::GetStackInfo(std::string_view sig) {
  // "void ns::Type::Method(args) const" -> "ns.Type" and "Method".
  size_t paren = std::string_view::npos;
  int angle = 0;
  for (size_t i = 0; i < sig.size(); ++i) {
    if (sig[i] == '<') ++angle;
    else if (sig[i] == '>') --angle;
    else if (sig[i] == '(' && angle == 0) {
      // "operator()" keeps its own parentheses
      if (i >= 8 && sig.substr(i - 8, 8) == "operator" && i + 1 < sig.size() && sig[i + 1] == ')') {
        ++i;
        continue;
      }
      paren = i;
      break;
    }
  }
  if (paren == std::string_view::npos) return {};
  std::string_view head = sig.substr(0, paren);
  // The qualified name is the last space-separated word outside template brackets.
  size_t start = 0;
  angle = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '<') ++angle;
    else if (head[i] == '>') --angle;
    else if (head[i] == ' ' && angle == 0) start = i + 1;
  }
  std::string_view qualified = head.substr(start);
  while (!qualified.empty() && (qualified[0] == '*' || qualified[0] == '&')) qualified.remove_prefix(1);
  // Split into scopes at "::" outside template brackets, dropping template arguments.
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; i < qualified.size(); ++i) {
    if (qualified[i] == '<') {
      size_t close = MatchingClose(qualified, i);
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    if (qualified[i] == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      parts.push_back(cur);
      cur.clear();
      ++i;
      continue;
    }
    cur += qualified[i];
  }
  parts.push_back(cur);
  // Unnamed namespaces are no part of a type's name.
  std::erase_if(parts, [](const std::string& p) { return p == "{anonymous}" || p == "(anonymous namespace)"; });
  if (parts.size() < 2) return {};  // a free function has no declaring type
  std::string type;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i) type += '.';
    type += parts[i];
  }
  return type + "." + parts.back() + "(): ";
}

std::string LogUtils::FloatText(double v, bool single) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Shortest text that reads back as the same value.
  char buf[64];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    if (single ? std::strtof(buf, nullptr) == static_cast<float>(v) : std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

void LogUtils::LogLevel(const std::vector<std::string>& values, int level, std::source_location where) {
  if (level < CurrentLogLevel.load(std::memory_order_relaxed)) return;
  try {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) line += '\t';
      line += values[i];
    }
    switch (level) {
      case mLogLevel::INFO: engine::Debug::Log(line); break;
      case mLogLevel::WARN: engine::Debug::LogWarning(line); break;
      case mLogLevel::ERROR: engine::Debug::LogError(line + "\n" + GetStackInfo(where.function_name())); break;
      default: break;
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
}
