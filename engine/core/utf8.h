// UTF-8 encoding and decoding of one code point, shared by the text conversions of the engine and
// the shell. Decoding is strict: overlong forms, surrogates and values past U+10FFFF are not UTF-8.
//
//   char32_t cp;
//   for (size_t i = 0; i < s.size();) {
//     size_t n = engine::DecodeUtf8(s, i, cp);
//     if (n == 0) { /* broken byte at s[i]: replace it, skip one byte */ n = 1; }
//     i += n;
//   }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the code point that starts at s[i] (i < s.size()) into cp. Returns the number of bytes it
// takes, or 0 when the bytes there are not well-formed UTF-8; cp is then unspecified.
inline size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  size_t len;
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (len > s.size() - i) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Bytes of the character at s[i]: its length when well-formed, else 1 (a broken byte counts as one
// character of its own).
inline size_t Utf8CharLength(std::string_view s, size_t i) {
  char32_t cp;
  const size_t n = DecodeUtf8(s, i, cp);
  return n ? n : 1;
}

}  // namespace engine
