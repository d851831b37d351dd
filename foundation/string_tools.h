// Static text helpers of the shell: regular-expression matching, splitting and replacing,
// numbered-placeholder formatting, dotted-version comparison, the pinyin initial of a Chinese
// character, tolerant number parsing, path and URL touch-ups and a symmetric text cipher.
//
// Texts are UTF-8 std::strings. A "null" result is an empty std::optional. Regular expressions use
// PCRE2 in UTF mode with Unicode character classes (lookahead and fixed-length lookbehind); a text
// that is not valid UTF-8 is still searched, its broken bytes simply match nothing. Offsets in match
// results are byte offsets into the UTF-8 text.
//
// This header is the one public face of the string helpers; their sources are split by concern
// (string_tools.cpp lists them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log_utils.h"
#include "foundation/text_encoding.h"  // part of this face: the file helpers take encodings

// One capture group of a match; groups that took no part in the match have Success false.
struct RegexGroup {
  bool Success = false;
  std::string Value;
  size_t Index = 0;
  size_t Length = 0;
};

// One match of a regular expression: its value and place, and every group (Groups[0] is the whole
// match, then the numbered groups in order).
struct RegexMatch {
  std::string Value;
  size_t Index = 0;
  size_t Length = 0;
  std::vector<RegexGroup> Groups;
};

class StringTools {
 public:
  // A lazily made instance for callers that want an object; it carries no state.
  static StringTools& Instance();

  // --- regular expressions (patterns are compiled once and cached; safe from any thread) ---
  // A pattern that is not valid throws std::invalid_argument. A pattern that runs into the
  // engine's backtracking limits on a text gives the helper's null (or false) answer and logs one
  // warning naming the pattern.
  static std::optional<std::string> GetFirstMatch(std::string_view text, std::string_view pattern);
  static std::optional<RegexMatch> GetFirstMatchStruct(std::string_view text, std::string_view pattern);
  static std::optional<std::vector<std::string>> GetAllMatchs(std::string_view text, std::string_view pattern);
  static std::optional<std::vector<RegexMatch>> GetAllMatchsStruct(std::string_view text, std::string_view pattern);
  static std::optional<std::vector<std::string>> GetAllMatchs2(std::string_view text, std::string_view pattern);
  static bool GetLegitimateIP(std::string_view text);
  // Split at every match; text captured by groups of the pattern is kept between the pieces.
  static std::optional<std::vector<std::string>> Split(std::string_view text, std::string_view pattern);
  static std::optional<std::vector<std::string>> Split2(std::string_view text, std::string_view pattern);
  // Every match replaced; the replacement may name groups: $1, ${1}, ${name}, $0 or $&, $`, $',
  // $+, $_ and $$ for a dollar sign.
  static std::optional<std::string> Replace(std::string_view text, std::string_view pattern,
                                            std::optional<std::string_view> replacement);
  static std::optional<std::string> RemoveReturn(std::string_view text);
  static bool IsNumber(std::string_view text);

  // --- formatting ---
  // "{0}", "{1}", ... replaced by the text forms of the values ("" for a missing value). Each value
  // is inserted as it is: placeholders inside a value are not expanded again.
  template <class... A>
  static std::string Format(std::string_view text, const A&... values) {
    return FormatValues(text, std::vector<std::string>{LogUtils::ToText(values)...});
  }
  static std::string FormatValues(std::string_view text, const std::vector<std::string>& values);

  // --- plain splitting and touch-ups ---
  static std::optional<std::vector<std::string>> SplitStr(std::string_view text, char32_t character);
  // Removes `count` characters (code points) at startIdx, then inserts value there. Throws
  // std::out_of_range when the run does not lie inside the target (except for the no-op case of a
  // negative startIdx with a count reaching the end).
  static std::string RemoveAndInsert(std::string_view target, int startIdx, int count,
                                     std::optional<std::string_view> value);
  static std::string ChangePathFormat(std::string_view path);
  static std::string UrlEncode(std::string_view text);
  // Part after the last dot (null when there is none) and everything before it.
  static std::optional<std::string> GetExName(std::string_view text);
  static std::string RemoveExName(std::string_view text);

  // --- versions (parts that are not decimal integers throw std::invalid_argument) ---
  static bool isNeedUpdata(std::string_view remoteVersion, std::string_view localVersion);
  static bool CompareVer(std::string_view version1, std::string_view version2);

  // --- characters and UTF-16 ---
  // UTF-16LE bytes of the text (at most the first four) read as a little-endian integer.
  static int32_t String2Unicode(std::string_view text);
  static std::vector<int32_t> String2Unicodes(std::string_view text);
  // Strict conversions: broken UTF-8 or an unpaired surrogate throws std::invalid_argument.
  static std::u16string ToUtf16(std::string_view utf8);
  static std::string FromUtf16(std::u16string_view utf16);
  // Pinyin initial of a character: printable ASCII upper-cased, first-level GB 2312 characters
  // their initial, everything else "?".
  static char32_t GetPYChar(char32_t character);
  static int32_t GetCharGBKCode(char32_t character);
  static int32_t GetCharGBKCode(std::string_view text);

  // --- the text cipher (DES-CBC, PKCS #7, Base64; key from the setting "text_cipher_key") ---
  static std::string Encrypt(std::string_view text);
  // Throws std::invalid_argument for text that is not Base64, a cipher length that is not a
  // multiple of 8, bad padding or deciphered bytes that are not UTF-16LE text.
  static std::string Decrypt(std::string_view text);

  // --- tolerant parsers: 0 / false when the text does not parse ---
  static int32_t GetIntVal(std::string_view text);
  static float GetFloatVal(std::string_view text);
  static bool GetBoolVal(std::string_view text);
  // The strict form behind GetIntVal: optional white space and sign around decimal digits.
  static std::optional<int32_t> ParseInt32(std::string_view text);

 private:
  StringTools() = default;
  // The cipher's key bytes, taken from the settings at every use.
  static std::string encryptKey();
};
