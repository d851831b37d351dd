// Small scanners shared by the string helpers' sources (not part of their public face): ASCII
// classes, trimming as the number parsers trim, splitting at a literal separator.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace text_scan {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsScalarValue(char32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

// White space as the number parsers skip it: tab, line feed, vertical tab, form feed, carriage
// return and space.
inline bool IsParseSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view TrimParseSpace(std::string_view s) {
  while (!s.empty() && IsParseSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsParseSpace(s.back())) s.remove_suffix(1);
  return s;
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Every piece between occurrences of `sep` (not empty), empty pieces kept.
inline std::vector<std::string> SplitAt(std::string_view text, std::string_view sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(sep, from);
    if (at == std::string_view::npos) break;
    out.emplace_back(text.substr(from, at - from));
    from = at + sep.size();
  }
  out.emplace_back(text.substr(from));
  return out;
}

}  // namespace text_scan
