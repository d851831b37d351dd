// The tolerant number and boolean parsers of StringTools.
#include "foundation/string_tools.h"

#include <charconv>
#include <cstdint>

#include "foundation/text_scan.h"

std::optional<int32_t> StringTools::ParseInt32(std::string_view text) {
  std::string_view s = text_scan::TrimParseSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (!text_scan::IsDigit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

int32_t StringTools::GetIntVal(std::string_view text) { return ParseInt32(text).value_or(0); }

float StringTools::GetFloatVal(std::string_view text) {
  std::string_view s = text_scan::TrimParseSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // digits [. digits] | . digits, then an optional exponent
  size_t i = 0, intDigits = 0, fracDigits = 0;
  while (i < s.size() && text_scan::IsDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && text_scan::IsDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return 0.0f;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && text_scan::IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return 0.0f;
  }
  if (i != s.size()) return 0.0f;
  float v = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size()) return 0.0f;
  return negative ? -v : v;
}

bool StringTools::GetBoolVal(std::string_view text) {
  std::string_view s = text_scan::TrimParseSpace(text);
  return text_scan::EqualsIgnoreCase(s, "true");
}
