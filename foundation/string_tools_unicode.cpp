// UTF-16 conversions of StringTools and the UTF-16 code numbers of characters.
#include "foundation/string_tools.h"

#include <stdexcept>

#include "engine/core/utf8.h"

std::u16string StringTools::ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t n = engine::DecodeUtf8(utf8, i, cp);
    if (!n) throw std::invalid_argument("the text is not valid UTF-8 (byte " + std::to_string(i) + ")");
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // Example: U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and whose lower ten
      // bits 0x200 give 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    i += n;
  }
  return out;
}

std::string StringTools::FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    // A high surrogate counts only with a low one right behind it; the pair is joined and both
    // units are consumed. Any other surrogate throws in the next branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      engine::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      throw std::invalid_argument("unpaired UTF-16 surrogate at unit " + std::to_string(i));
    } else {
      engine::AppendUtf8(out, u);
    }
  }
  return out;
}

// Packs the first two UTF-16 units, the first in the low half: "ab" gives 0x00620061, an empty
// text gives 0, and later units are ignored.
int32_t StringTools::String2Unicode(std::string_view text) {
  std::u16string units = ToUtf16(text);
  uint32_t v = 0;
  for (size_t i = 0; i < units.size() && i < 2; ++i) v |= static_cast<uint32_t>(units[i]) << (16 * i);
  return static_cast<int32_t>(v);
}

// One number per UTF-16 unit, so U+1F600 gives two.
std::vector<int32_t> StringTools::String2Unicodes(std::string_view text) {
  std::u16string units = ToUtf16(text);
  return std::vector<int32_t>(units.begin(), units.end());
}
