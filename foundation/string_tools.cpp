// StringTools: the lazily made instance, numbered-placeholder formatting and the plain text
// touch-ups (splitting at a character, remove-and-insert, paths, URLs, extensions). The other
// helpers live beside this file by concern: string_tools_patterns.cpp, string_tools_unicode.cpp,
// string_tools_pinyin.cpp, string_tools_versions.cpp, string_tools_numbers.cpp and
// string_tools_cipher.cpp; the text encodings are text_encoding.cpp.
#include "foundation/string_tools.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/core/utf8.h"
#include "foundation/text_scan.h"

StringTools& StringTools::Instance() {
  static StringTools instance;
  return instance;
}
std::string StringTools::FormatValues(std::string_view text, const std::vector<std::string>& values) {
  // One pass over the placeholders "{digits}". Their count n decides which numbers are replaced:
  // "{i}" for i below n (written without leading zeros) becomes value i, or "" when there is none.
  struct Slot {
    size_t at, len;
    std::string_view digits;
  };
  std::vector<Slot> slots;
  for (size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1)) {
    size_t j = i + 1;
    while (j < text.size() && text_scan::IsDigit(text[j])) ++j;
    if (j > i + 1 && j < text.size() && text[j] == '}') slots.push_back({i, j + 1 - i, text.substr(i + 1, j - i - 1)});
  }
  if (slots.empty()) return std::string(text);
  const size_t n = slots.size();
  std::string out;
  out.reserve(text.size());
  size_t prev = 0;
  for (const Slot& s : slots) {
    std::optional<size_t> index;
    if ((s.digits.size() == 1 || s.digits[0] != '0') && s.digits.size() <= 18) {
      size_t v = 0;
      std::from_chars(s.digits.data(), s.digits.data() + s.digits.size(), v);
      if (v < n) index = v;
    }
    if (!index) continue;
    out.append(text.substr(prev, s.at - prev));
    if (*index < values.size()) out += values[*index];
    prev = s.at + s.len;
  }
  out.append(text.substr(prev));
  return out;
}

std::optional<std::vector<std::string>> StringTools::SplitStr(std::string_view text, char32_t character) {
  if (text.empty()) return std::nullopt;
  if (!text_scan::IsScalarValue(character)) throw std::invalid_argument("SplitStr: the separator is not a Unicode character");
  std::string sep;
  engine::AppendUtf8(sep, character);
  return text_scan::SplitAt(text, sep);
}

std::string StringTools::RemoveAndInsert(std::string_view target, int startIdx, int count,
                                         std::optional<std::string_view> value) {
  // Character offsets of the target, so that indices count characters, not bytes.
  std::vector<size_t> offsets;
  offsets.reserve(target.size() + 1);
  for (size_t i = 0; i < target.size(); i += engine::Utf8CharLength(target, i)) offsets.push_back(i);
  const int64_t length = static_cast<int64_t>(offsets.size());
  offsets.push_back(target.size());
  if (startIdx < 0 && count >= length) return std::string(target);
  if (startIdx < 0 || count < 0 || static_cast<int64_t>(startIdx) + count > length) {
    throw std::out_of_range("RemoveAndInsert: cannot remove " + std::to_string(count) + " characters at " +
                            std::to_string(startIdx) + " from a text of " + std::to_string(length) + " characters");
  }
  const size_t from = offsets[static_cast<size_t>(startIdx)];
  const size_t to = offsets[static_cast<size_t>(startIdx + count)];
  std::string out(target.substr(0, from));
  if (value) out.append(*value);
  out.append(target.substr(to));
  return out;
}

std::string StringTools::ChangePathFormat(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string StringTools::UrlEncode(std::string_view text) {
  static constexpr std::string_view kKept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> StringTools::GetExName(std::string_view text) {
  // The run after the last dot; it holds no dot, so it reaches the end of the text.
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == text.size()) return std::nullopt;
  return std::string(text.substr(dot + 1));
}

std::string StringTools::RemoveExName(std::string_view text) {
  // Everything from the start of the first line that has a dot after its first character, up to
  // the last dot of that line (lines end at line feeds, which the match never crosses).
  for (size_t lineStart = 0; lineStart < text.size();) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (lineEnd > lineStart + 1) {
      std::string_view line = text.substr(lineStart + 1, lineEnd - lineStart - 1);
      size_t dot = line.rfind('.');
      if (dot != std::string_view::npos) return std::string(text.substr(lineStart, dot + 1));
    }
    lineStart = lineEnd + 1;
  }
  return std::string(text);
}
