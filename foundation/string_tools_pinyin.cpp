// The pinyin initial of a character by its GB 2312 code, and the codes built on it.
#include "foundation/string_tools.h"

#include "engine/core/utf8.h"
#include "foundation/iconv_converter.h"
#include "foundation/text_scan.h"

namespace {
struct PinyinRange {
  uint16_t from, to;
  char initial;
};
// First-level GB 2312 characters are ordered by pinyin; each range runs from the first character
// of an initial to the last one before the next initial (I, U and V start no syllable).
constexpr PinyinRange kPinyin[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

// The two-byte GBK code of a character, or 0 when GBK has no two-byte form for it.
uint16_t GbkCode(char32_t c) {
  thread_local IconvConverter cd("GBK", "UTF-32LE");
  if (!cd.ok() || !text_scan::IsScalarValue(c)) return 0;
  cd.Reset();
  char in[4];
  for (int k = 0; k < 4; ++k) in[k] = static_cast<char>((c >> (8 * k)) & 0xFF);
  const char* p = in;
  size_t left = sizeof in;
  std::string out;
  if (cd.Run(p, left, out) != 0 || out.size() != 2) return 0;
  return static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
}
}  // namespace

char32_t StringTools::GetPYChar(char32_t character) {
  if (character >= 32 && character <= 126) {
    return (character >= 'a' && character <= 'z') ? character - 'a' + 'A' : character;
  }
  uint16_t code = GbkCode(character);
  for (const PinyinRange& r : kPinyin) {
    if (code >= r.from && code <= r.to) return static_cast<char32_t>(r.initial);
  }
  return U'?';
}

int32_t StringTools::GetCharGBKCode(char32_t character) { return static_cast<int32_t>(GetPYChar(character)); }

int32_t StringTools::GetCharGBKCode(std::string_view text) {
  if (text.empty()) return 0;
  char32_t cp;
  if (!engine::DecodeUtf8(text, 0, cp)) return static_cast<int32_t>(U'?');
  return GetCharGBKCode(cp);
}
