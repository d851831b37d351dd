/*
 * Converts text between UTF-8 and other character sets through iconv, replacing what cannot be
 * converted instead of failing. The ready-made encodings are function-local statics, built on
 * first use and handed out by reference. Encode and Decode each open their own converter, so calls
 * share no conversion state; a charset that cannot be opened throws there as well as in
 * GetEncoding. UTF-8 bypasses iconv in both directions. Preamble is neither written nor skipped
 * here, which leaves the mark to the callers.
 */
#include "foundation/text_encoding.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/utf8.h"
#include "foundation/iconv_converter.h"
#include "foundation/text_scan.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && text_scan::EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}
}  // namespace

const TextEncoding& TextEncoding::UTF8() {
  static const TextEncoding e{"UTF-8", "\xEF\xBB\xBF"};
  return e;
}
const TextEncoding& TextEncoding::UTF8NoBOM() {
  static const TextEncoding e{"UTF-8", ""};
  return e;
}
const TextEncoding& TextEncoding::Unicode() {
  static const TextEncoding e{"UTF-16LE", "\xFF\xFE"};
  return e;
}
const TextEncoding& TextEncoding::BigEndianUnicode() {
  static const TextEncoding e{"UTF-16BE", "\xFE\xFF"};
  return e;
}
const TextEncoding& TextEncoding::UTF32() {
  // The length is given because the mark contains zero bytes; as a plain literal it would end
  // after FF FE.
  static const TextEncoding e{"UTF-32LE", std::string("\xFF\xFE\0\0", 4)};
  return e;
}
const TextEncoding& TextEncoding::ASCII() {
  static const TextEncoding e{"ASCII", ""};
  return e;
}
const TextEncoding& TextEncoding::GBK() {
  static const TextEncoding e{"GBK", ""};
  return e;
}

TextEncoding TextEncoding::GetEncoding(const std::string& charset) {
  IconvConverter probe(charset, "UTF-8");
  if (!probe.ok()) throw std::invalid_argument("unknown text encoding \"" + charset + "\"");
  return TextEncoding{charset, ""};
}

bool TextEncoding::IsUtf8() const {
  return text_scan::EqualsIgnoreCase(Charset, "UTF-8") || text_scan::EqualsIgnoreCase(Charset, "UTF8");
}

std::string TextEncoding::Encode(std::string_view utf8) const {
  if (IsUtf8()) return std::string(utf8);
  // Through UTF-32, so that a character the target cannot hold is found exactly and replaced.
  std::string wide;
  wide.reserve(utf8.size() * 4);
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t n = engine::DecodeUtf8(utf8, i, cp);
    // A bad byte is skipped alone, so decoding resumes at the very next byte. In a target such as
    // ASCII its U+FFFD then ends up as "?".
    if (!n) cp = kReplacement, n = 1;
    for (int k = 0; k < 4; ++k) wide += static_cast<char>((cp >> (8 * k)) & 0xFF);
    i += n;
  }
  IconvConverter cd(Charset, "UTF-32LE");
  if (!cd.ok()) throw std::invalid_argument("unknown text encoding \"" + Charset + "\"");
  std::string out;
  const char* in = wide.data();
  size_t left = wide.size();
  // A nonzero result leaves `in` at the character the target lacks. The question mark goes through
  // the same converter, so it comes out in the target's own form, and then one 4-byte character is
  // skipped.
  while (cd.Run(in, left, out) != 0 && left >= 4) {
    const char* q = "?\0\0\0";
    size_t qleft = 4;
    cd.Run(q, qleft, out);
    in += 4;
    left -= 4;
  }
  return out;
}

size_t TextEncoding::CodeUnitSize() const {
  if (StartsWithIgnoreCase(Charset, "UTF-16") || StartsWithIgnoreCase(Charset, "UTF16") ||
      StartsWithIgnoreCase(Charset, "UCS-2")) {
    return 2;
  }
  if (StartsWithIgnoreCase(Charset, "UTF-32") || StartsWithIgnoreCase(Charset, "UTF32") ||
      StartsWithIgnoreCase(Charset, "UCS-4")) {
    return 4;
  }
  return 1;
}

std::string TextEncoding::Decode(std::string_view bytes) const {
  if (IsUtf8()) return std::string(bytes);
  IconvConverter cd("UTF-8", Charset);
  if (!cd.ok()) throw std::invalid_argument("unknown text encoding \"" + Charset + "\"");
  // iconv stops at the first byte of the unit it cannot take. Skipping a whole unit keeps the rest
  // of a UTF-16 or UTF-32 text aligned; a short piece at the end is one broken unit.
  const size_t unit = CodeUnitSize();
  std::string out;
  const char* in = bytes.data();
  size_t left = bytes.size();
  // In UTF-16LE the bytes 41 00 00 D8 42 00 give "A", U+FFFD for the lone surrogate, and "B";
  // skipping one byte instead of two would misread the rest.
  while (cd.Run(in, left, out) != 0) {
    engine::AppendUtf8(out, kReplacement);
    cd.Reset();
    const size_t skip = std::min(unit, left);
    in += skip;
    left -= skip;
  }
  return out;
}
