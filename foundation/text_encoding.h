// A text encoding for reading and writing files: an iconv character set and the byte-order mark
// that is written in front of the text (empty when the encoding has none). Texts on our side are
// UTF-8 std::strings.
//
//   std::string bytes = TextEncoding::Unicode().Encode("a中");   // UTF-16LE, no mark
//   std::string text = TextEncoding::GBK().Decode("\xD6\xD0");   // "中"
#pragma once

#include <string>
#include <string_view>

struct TextEncoding {
  std::string Charset;   // iconv name, for example "UTF-16LE" or "GBK"
  std::string Preamble;  // byte-order mark bytes

  // The common encodings (functions, so that they are ready whenever static code first uses them).
  static const TextEncoding& UTF8();              // UTF-8 with its byte-order mark EF BB BF
  static const TextEncoding& UTF8NoBOM();         // UTF-8 without a mark
  static const TextEncoding& Unicode();           // UTF-16 little-endian, mark FF FE
  static const TextEncoding& BigEndianUnicode();  // UTF-16 big-endian, mark FE FF
  static const TextEncoding& UTF32();             // UTF-32 little-endian, mark FF FE 00 00
  static const TextEncoding& ASCII();             // 7-bit ASCII, no mark
  static const TextEncoding& GBK();               // the Chinese national code page, no mark
  // The platform's default text encoding (UTF-8 without a mark on this platform).
  static const TextEncoding& Default() { return UTF8NoBOM(); }
  // Any character set iconv knows, without a mark; throws std::invalid_argument when unknown.
  static TextEncoding GetEncoding(const std::string& charset);

  bool IsUtf8() const;
  // UTF-8 text to bytes of this encoding (no mark). Characters the encoding cannot hold become "?",
  // broken UTF-8 bytes become U+FFFD first; for UTF-8 itself the bytes are kept unchanged.
  std::string Encode(std::string_view utf8) const;
  // Bytes of this encoding (no mark) to UTF-8. Each code unit that cannot be decoded (a lone
  // surrogate, a value past U+10FFFF, a broken byte) becomes one U+FFFD, and so does a short piece
  // at the end; for UTF-8 itself the bytes are returned unchanged.
  std::string Decode(std::string_view bytes) const;
  // Bytes per code unit: 2 for UTF-16, 4 for UTF-32, 1 for the byte-oriented encodings.
  size_t CodeUnitSize() const;
};
