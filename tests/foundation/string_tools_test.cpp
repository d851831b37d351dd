#include "foundation/string_tools.h"

#include <gtest/gtest.h>
#include <iconv.h>
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/core/console.h"
#include "engine/core/settings.h"

using Strings = std::vector<std::string>;
using OptText = std::optional<std::string>;

namespace {

// The character that GBK writes as the two bytes of `code`, as UTF-32; 0 when GBK has none.
char32_t FromGbk(uint16_t code) {
  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char out[8] = {};
  char* src = in;
  char* dst = out;
  size_t inLeft = 2, outLeft = sizeof out;
  size_t r = iconv(cd, &src, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) return 0;
  char32_t c = 0;
  for (int k = 3; k >= 0; --k) c = (c << 8) | static_cast<unsigned char>(out[k]);
  return c;
}

}  // namespace

// ------------------------------------------------------------------------ regular expressions

TEST(StringToolsRegex, FirstMatchCases) {
  struct Case {
    std::string text, pattern;
    OptText expected;
  };
  const Case cases[] = {
      {"abc123def", "[0-9]+", "123"},
      {"abc", "[0-9]+", std::nullopt},
      {"", "a", std::nullopt},
      {"abc", "", std::nullopt},
      {"ba", "a*", std::nullopt},  // the first match is the empty one at 0
      {"price 100 dollars, 7 euros", "(?<=\\s)\\d+(?= dollars)", "100"},
      {"key=value", "(?<==).+", "value"},
      {"a.b.png", "(?<=\\.)[^\\.]+$", "png"},
      {"中文abc", "^.", "中"},  // one character, not one byte
      {"line1\nline2", "^.+$", std::nullopt},  // "$" is the end of the text, or before a final line feed
      {"line1\nline2", "(?m)^.+$", "line1"},
      {"x12\n", "\\d+$", "12"},  // "$" also before a final line feed
      {"١٢٣", "\\d+", "١٢٣"},     // digits of any script
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringTools::GetFirstMatch(c.text, c.pattern), c.expected) << c.text << " ~ " << c.pattern;
  }
}

TEST(StringToolsRegex, MatchObjectsCarryPlacesAndGroups) {
  auto m = StringTools::GetFirstMatchStruct("id: ab-12", "(?<word>[a-z]+)-(\\d+)(x)?");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Value, "ab-12");
  EXPECT_EQ(m->Index, 4u);
  EXPECT_EQ(m->Length, 5u);
  ASSERT_EQ(m->Groups.size(), 4u);
  EXPECT_EQ(m->Groups[1].Value, "ab");
  EXPECT_EQ(m->Groups[2].Value, "12");
  EXPECT_EQ(m->Groups[2].Index, 7u);
  EXPECT_FALSE(m->Groups[3].Success);

  auto all = StringTools::GetAllMatchsStruct("a1 b22", "[a-z](\\d+)");
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[1].Groups[1].Value, "22");
  EXPECT_EQ((*all)[1].Index, 3u);
  EXPECT_FALSE(StringTools::GetFirstMatchStruct("ba", "a*"));
}

TEST(StringToolsRegex, AllMatchesInOrderWithEmptyOnes) {
  EXPECT_EQ(StringTools::GetAllMatchs("a1b22c333", "\\d+"), (Strings{"1", "22", "333"}));
  EXPECT_EQ(StringTools::GetAllMatchs("baa", "a*"), (Strings{"", "aa", ""}));
  EXPECT_EQ(StringTools::GetAllMatchs("中文", ""), std::nullopt);
  EXPECT_EQ(StringTools::GetAllMatchs("abc", "\\d"), std::nullopt);
  EXPECT_EQ(StringTools::GetAllMatchs2("x,y", "[a-z]"), (Strings{"x", "y"}));
  // every character is visited once after an empty match, multi-byte ones included
  EXPECT_EQ(StringTools::GetAllMatchs("中a", "(?=.)"), (Strings{"", ""}));
}

TEST(StringToolsRegex, BadPatternsAndBadTextFailCleanly) {
  EXPECT_THROW(StringTools::GetFirstMatch("abc", "(unclosed"), std::invalid_argument);
  EXPECT_THROW(StringTools::Split("abc", "[z-a]"), std::invalid_argument);
  try {
    StringTools::GetFirstMatch("abc", "a{2,1}");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("a{2,1}"), std::string::npos);
  }
  // Broken UTF-8 in the text is searched, never fatal: the broken bytes just match nothing.
  const std::string broken = "ab\xFF\xFE" "cd";
  EXPECT_EQ(StringTools::GetAllMatchs(broken, "[a-z]+"), (Strings{"ab", "cd"}));
  EXPECT_EQ(StringTools::Replace(broken, "b", "B"), "aB\xFF\xFE" "cd");
}

// Runaway backtracking stops at the engine's limits; the helper then answers as for "nothing to work
// with" (null, or false for the tests) and says so in one warning, instead of throwing or hanging.
TEST(StringToolsRegex, APatternThatGivesUpGivesTheNeutralAnswer) {
  struct Limit {
    const char* what;
    std::string text, pattern;
  };
  std::vector<Limit> limits = {{"match limit", std::string(40, 'a') + "b", "(a|aa)+$"},
                               {"match limit, nested", std::string(30, 'a') + "b", "(a+)+$"}};
  uint32_t jit = 0;
  pcre2_config(PCRE2_CONFIG_JIT, &jit);
  if (jit) limits.push_back({"JIT stack limit", std::string(2'000'000, 'a'), "(?:(a)|b)*c"});
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.what);
    engine::Console::Capture cap;
    EXPECT_EQ(StringTools::GetFirstMatch(l.text, l.pattern), std::nullopt);
    EXPECT_EQ(StringTools::GetFirstMatchStruct(l.text, l.pattern).has_value(), false);
    EXPECT_EQ(StringTools::GetAllMatchs(l.text, l.pattern), std::nullopt);
    EXPECT_EQ(StringTools::GetAllMatchs2(l.text, l.pattern), std::nullopt);
    EXPECT_EQ(StringTools::GetAllMatchsStruct(l.text, l.pattern).has_value(), false);
    EXPECT_EQ(StringTools::Split(l.text, l.pattern), std::nullopt);
    EXPECT_EQ(StringTools::Split2(l.text, l.pattern), std::nullopt);
    EXPECT_EQ(StringTools::Replace(l.text, l.pattern, "x"), std::nullopt);
    const auto warnings = cap.texts(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 8u);
    for (const std::string& w : warnings) {
      EXPECT_EQ(w.rfind("regular expression gave up (", 0), 0u) << w;
      EXPECT_NE(w.find(l.pattern), std::string::npos) << w;
    }
  }
  // After giving up, the same pattern still works on texts it can finish.
  EXPECT_EQ(StringTools::GetFirstMatch("aab", "(a+)+b"), "aab");
}

TEST(StringToolsRegex, SplitCases) {
  struct Case {
    std::string text, pattern;
    std::optional<Strings> expected;
  };
  const Case cases[] = {
      {"a,b,,c", ",", Strings{"a", "b", "", "c"}},
      {"a1b22c", "\\d+", Strings{"a", "b", "c"}},
      {"a1b22c", "(\\d+)", Strings{"a", "1", "b", "22", "c"}},  // captured text is kept
      {"a-b", "(-)|(\\+)", Strings{"a", "-", "b"}},                // groups that did not match are not
      {"abc", "x*", Strings{"", "a", "b", "c", ""}},
      {"abc", "z", Strings{"abc"}},
      {",a,", ",", Strings{"", "a", ""}},
      {"", ",", std::nullopt},
      {"a,b", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringTools::Split(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
    EXPECT_EQ(StringTools::Split2(c.text, c.pattern), c.expected);
  }
}

TEST(StringToolsRegex, ReplaceCases) {
  struct Case {
    std::string text, pattern;
    std::optional<std::string> replacement;
    OptText expected;
  };
  const Case cases[] = {
      {"a1b22", "\\d+", "#", "a#b#"},
      {"2024-05-06", "(\\d+)-(\\d+)-(\\d+)", "$3/$2/$1", "06/05/2024"},
      {"john smith", "(?<first>\\w+) (?<last>\\w+)", "${last}, ${first}", "smith, john"},
      {"cost 5", "\\d", "$$$0", "cost $5"},
      {"ab", "b", "[$`|$&|$']", "a[a|b|]"},
      {"ab", "b", "$9", "a$9"},  // no such group: the text stays as written
      {"ab", "(b)", "${1}x", "abx"},
      {"aaa", "a*", "-", "--"},
      {"abc", "x", "y", "abc"},
      {"", "x", "y", std::nullopt},
      {"abc", "", "y", std::nullopt},
      {"abc", "b", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> rep;
    if (c.replacement) rep = *c.replacement;
    EXPECT_EQ(StringTools::Replace(c.text, c.pattern, rep), c.expected) << c.text << " / " << c.pattern;
  }
}

TEST(StringToolsRegex, RemoveReturnTakesEveryLineBreakForm) {
  EXPECT_EQ(StringTools::RemoveReturn("a\r\nb\rc\nd\n\re"), "abcde");
  EXPECT_EQ(StringTools::RemoveReturn("\r\n\r\n"), "");
  EXPECT_EQ(StringTools::RemoveReturn("plain"), "plain");
  EXPECT_EQ(StringTools::RemoveReturn(""), std::nullopt);
}

TEST(StringToolsRegex, IpAndNumberPatterns) {
  struct IpCase {
    std::string text;
    bool expected;
  };
  const IpCase ips[] = {
      {"192.168.1.1", true}, {"server at 10.0.0.255:80", true}, {"0.0.0.0", true},
      {"256.1.1.1", true},  // not anchored: "56.1.1.1" stands inside it
      {"1.2.3", false},     {"a.b.c.d", false},                 {"", false},
  };
  for (const IpCase& c : ips) EXPECT_EQ(StringTools::GetLegitimateIP(c.text), c.expected) << c.text;

  struct NumberCase {
    std::string text;
    bool expected;
  };
  const NumberCase numbers[] = {
      {"12", true},  {"-3", true},   {"1.5", true},   {"-0.25", true}, {"7.", true},  {".5", false},
      {"-", false},  {"1e5", false}, {"+1", false},   {"1.2.3", false}, {"", false}, {"12\n", true},
      {"12a", false}, {"١٢", false},
  };
  for (const NumberCase& c : numbers) EXPECT_EQ(StringTools::IsNumber(c.text), c.expected) << c.text;
}

TEST(StringToolsRegex, CacheServesManyThreadsAndManyPatterns) {
  // More distinct patterns than the cache keeps, from several threads at once.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 800; ++i) {
        const int n = (i * 7 + t) % 700;
        const std::string text = "x" + std::to_string(n) + "y";
        if (StringTools::GetFirstMatch(text, "(?<=x)" + std::to_string(n) + "(?=y)") != std::to_string(n)) ++wrong;
        if (StringTools::GetFirstMatch(text, "\\d+") != std::to_string(n)) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(StringToolsRegex, LargeTextsStayLinear) {
  // A million characters through the operations that walk every match, empty matches included.
  const std::string big(1'000'000, 'a');
  EXPECT_EQ(StringTools::Split(big, "b")->size(), 1u);
  EXPECT_EQ(StringTools::GetAllMatchs(big, "a{1000}")->size(), 1000u);
  EXPECT_EQ(StringTools::Replace(big, "x*", "")->size(), big.size());
  EXPECT_EQ(StringTools::RemoveExName(big), big);
  EXPECT_EQ(StringTools::GetExName(big), std::nullopt);
}

// ------------------------------------------------------------------------ formatting and touch-ups

TEST(StringToolsFormat, NumberedPlaceholders) {
  EXPECT_EQ(StringTools::Format("{0}-{0}", "a"), "a-a");
  EXPECT_EQ(StringTools::Format("{1}", "a", "b"), "{1}");  // one placeholder: only {0} is replaced
  EXPECT_EQ(StringTools::Format("{0}{1}", "a"), "a");
  EXPECT_EQ(StringTools::Format("no placeholders", "a"), "no placeholders");
  EXPECT_EQ(StringTools::Format("{0} {1} {2}", 7, true, 1.5), "7 True 1.5");
  EXPECT_EQ(StringTools::Format("{00}{0}", "a"), "{00}a");  // "{00}" counts but is never "{0}"
  EXPECT_EQ(StringTools::Format("{{0}}", "a"), "{a}");
  EXPECT_EQ(StringTools::Format("{0}{1}", "{1}", "b"), "{1}b");  // values are inserted as they are
  EXPECT_EQ(StringTools::Format("{99999999999999999999999}", "a"), "{99999999999999999999999}");
  EXPECT_EQ(StringTools::Format("", "a"), "");
}

TEST(StringToolsFormat, ManyPlaceholdersInOnePass) {
  std::string text, expected;
  std::vector<std::string> values;
  for (int i = 0; i < 100'000; ++i) {
    text += "{" + std::to_string(i) + "},";
    values.push_back(std::to_string(i % 10));
    expected += std::to_string(i % 10) + ",";
  }
  EXPECT_EQ(StringTools::FormatValues(text, values), expected);
}

TEST(StringToolsText, SplitStrKeepsEmptyPieces) {
  EXPECT_EQ(StringTools::SplitStr("a,b,,c,", U','), (Strings{"a", "b", "", "c", ""}));
  EXPECT_EQ(StringTools::SplitStr("abc", U','), (Strings{"abc"}));
  EXPECT_EQ(StringTools::SplitStr("甲，乙", U'，'), (Strings{"甲", "乙"}));
  EXPECT_EQ(StringTools::SplitStr("", U','), std::nullopt);
  EXPECT_THROW(StringTools::SplitStr("a", static_cast<char32_t>(0xD800)), std::invalid_argument);
}

TEST(StringToolsText, RemoveAndInsertCases) {
  struct Case {
    std::string target;
    int start, count;
    std::optional<std::string> value;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", 1, 2, "XY", "aXYdef"},
      {"abcdef", 0, 6, "new", "new"},
      {"abcdef", 3, 0, "-", "abc-def"},
      {"abcdef", 2, 2, std::nullopt, "abef"},
      {"abcdef", 6, 0, "!", "abcdef!"},
      {"abc", -1, 3, "x", "abc"},   // negative start with a count reaching the end: unchanged
      {"abc", -5, 10, "x", "abc"},
      {"中文字", 1, 1, "a", "中a字"},  // characters, not bytes
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> v;
    if (c.value) v = *c.value;
    EXPECT_EQ(StringTools::RemoveAndInsert(c.target, c.start, c.count, v), c.expected) << c.target;
  }
  struct Bad {
    int start, count;
  };
  for (Bad b : {Bad{-1, 2}, Bad{0, 4}, Bad{2, 2}, Bad{1, -1}, Bad{4, 0}}) {
    EXPECT_THROW(StringTools::RemoveAndInsert("abc", b.start, b.count, "x"), std::out_of_range) << b.start;
  }
}

TEST(StringToolsText, PathAndUrlTouchUps) {
  EXPECT_EQ(StringTools::ChangePathFormat("C:\\a\\b/c"), "C:/a/b/c");
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"http://host/a b?q=1&r=[2]#frag", "http://host/a%20b?q=1&r=[2]#frag"},
      {"-._~:/?#[]@!$&'()*+,;=", "-._~:/?#[]@!$&'()*+,;="},
      {"中", "%E4%B8%AD"},
      {"100%", "100%25"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {std::string("a\nb\x01", 4), "a%0Ab%01"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringTools::UrlEncode(c.text), c.expected) << c.text;
}

TEST(StringToolsText, ExtensionHelpers) {
  struct Case {
    std::string text;
    OptText ex;
    std::string removed;
  };
  const Case cases[] = {
      {"a.b.png", "png", "a.b"},  {"abc", std::nullopt, "abc"}, {"abc.", std::nullopt, "abc"},
      {".hidden", "hidden", ".hidden"}, {"a.", std::nullopt, "a"}, {"", std::nullopt, ""},
      {"x.y\nz", "y\nz", "x"},  // "." in the pattern stops at a line feed
      {"ab\ncd.e", "e", "cd"},  {"\n.x", "x", "\n.x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringTools::GetExName(c.text), c.ex) << c.text;
    EXPECT_EQ(StringTools::RemoveExName(c.text), c.removed) << c.text;
  }
}

TEST(StringToolsText, ExtensionHelpersAgreeWithTheirPatterns) {
  // The two helpers are written as plain scans; on random texts they must give exactly what their
  // regular expressions give.
  const std::vector<std::string> alphabet = {"a", ".", ".", "\n", "/", "é"};
  std::mt19937 rng(1234);
  for (int i = 0; i < 5000; ++i) {
    std::string s;
    const int len = static_cast<int>(rng() % 9);
    for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
    ASSERT_EQ(StringTools::GetExName(s), StringTools::GetFirstMatch(s, "(?<=\\.)[^\\.]+$")) << s;
    ASSERT_EQ(StringTools::RemoveExName(s), StringTools::GetFirstMatch(s, ".+(?=\\.)").value_or(s)) << s;
  }
}

// ------------------------------------------------------------------------ versions

TEST(StringToolsVersion, NeedUpdate) {
  struct Case {
    std::string remote, local;
    bool expected;
  };
  const Case cases[] = {
      {"1.0.10", "1.0.9", true}, {"1.0", "1.0.0", false}, {"2", "", true},     {"1.2", "1.10", false},
      {"1.0.1", "1.0", true},    {"1.0", "1.0.1", false}, {"3.0", "2.9.9", true}, {"1.2.3", "1.2.3", false},
      {" 1.2", "1.1", true},  // white space around a part is allowed
  };
  for (const Case& c : cases) EXPECT_EQ(StringTools::isNeedUpdata(c.remote, c.local), c.expected) << c.remote << " " << c.local;
}

TEST(StringToolsVersion, CompareVer) {
  struct Case {
    std::string v1, v2;
    bool expected;
  };
  const Case cases[] = {
      {"1.10", "1.9", true}, {"1.2", "1.2", false},   {"1.2.0", "1.2", true}, {"1.2", "1.2.0", false},
      {"2", "10", false},    {"0.0.1", "0.0.0", true}, {"1.9", "1.10", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StringTools::CompareVer(c.v1, c.v2), c.expected) << c.v1 << " " << c.v2;
}

TEST(StringToolsVersion, PartsThatAreNotNumbersFail) {
  EXPECT_THROW(StringTools::isNeedUpdata("1.a", "1.0"), std::invalid_argument);
  EXPECT_THROW(StringTools::isNeedUpdata("1..2", "1.0.0"), std::invalid_argument);
  EXPECT_THROW(StringTools::isNeedUpdata("", "1.0"), std::invalid_argument);
  EXPECT_THROW(StringTools::isNeedUpdata("1.99999999999", "1.0"), std::invalid_argument);
  EXPECT_THROW(StringTools::CompareVer("1.x", "1.0"), std::invalid_argument);
  EXPECT_THROW(StringTools::CompareVer("1.0", "1.beta"), std::invalid_argument);
  try {
    StringTools::CompareVer("1.2-rc", "1.2");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"2-rc\""), std::string::npos) << e.what();
  }
  // A decision made before a bad part is final: the walk stops there.
  EXPECT_TRUE(StringTools::CompareVer("2.x", "1.0"));
  EXPECT_TRUE(StringTools::CompareVer("1.0.x", "1"));
}

// ------------------------------------------------------------------------ characters

TEST(StringToolsChars, UnicodeCodes) {
  EXPECT_EQ(StringTools::String2Unicode("A"), 65);
  EXPECT_EQ(StringTools::String2Unicode("中"), 0x4E2D);
  EXPECT_EQ(StringTools::String2Unicode("AB"), 0x00420041);
  EXPECT_EQ(StringTools::String2Unicode("ABC"), 0x00420041);  // the first four bytes
  EXPECT_EQ(StringTools::String2Unicode(""), 0);
  EXPECT_EQ(StringTools::String2Unicode("😀"), static_cast<int32_t>(0xDE00D83Du));
  EXPECT_EQ(StringTools::String2Unicodes("a中😀"), (std::vector<int32_t>{0x61, 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_THROW(StringTools::String2Unicodes("a\xC0\xAF"), std::invalid_argument);  // overlong "/"
  EXPECT_EQ(StringTools::FromUtf16(StringTools::ToUtf16("a中😀")), "a中😀");
  EXPECT_THROW(StringTools::FromUtf16(std::u16string(1, u'\xD800')), std::invalid_argument);
}

TEST(StringToolsChars, PinyinInitialOfAscii) {
  for (char32_t c = 32; c <= 126; ++c) {
    const char32_t expected = (c >= 'a' && c <= 'z') ? c - 32 : c;
    EXPECT_EQ(StringTools::GetPYChar(c), expected) << static_cast<int>(c);
  }
  EXPECT_EQ(StringTools::GetPYChar(U'\n'), U'?');
  EXPECT_EQ(StringTools::GetPYChar(0x7F), U'?');
  EXPECT_EQ(StringTools::GetPYChar(U'😀'), U'?');   // GBK has no form for it
  EXPECT_EQ(StringTools::GetPYChar(U'，'), U'?');   // two GBK bytes, but no Chinese character
  EXPECT_EQ(StringTools::GetPYChar(U'é'), U'?');
}

TEST(StringToolsChars, PinyinInitialAtEveryRangeEdge) {
  struct Range {
    uint16_t from, to;
    char initial;
  };
  const Range ranges[] = {
      {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
      {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
      {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
      {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
      {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
      {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
  };
  for (const Range& r : ranges) {
    for (uint16_t code : {r.from, r.to}) {
      const char32_t c = FromGbk(code);
      ASSERT_NE(c, 0u) << std::hex << code;
      EXPECT_EQ(StringTools::GetPYChar(c), static_cast<char32_t>(r.initial)) << std::hex << code;
      EXPECT_EQ(StringTools::GetCharGBKCode(c), r.initial);
    }
  }
  // Just outside the first and the last range; B0A0 and D7FA are GBK codes of their own.
  for (uint16_t code : {uint16_t{0xB0A0}, uint16_t{0xAFFE}, uint16_t{0xD7FA}, uint16_t{0xD840}}) {
    const char32_t c = FromGbk(code);
    if (c) {
      EXPECT_EQ(StringTools::GetPYChar(c), U'?') << std::hex << code;
    }
  }
  // Well-known characters: 啊 (B0A1), 选 (D1A1), 压 (D1B9), 座 (D7F9), 中 (D6D0).
  EXPECT_EQ(StringTools::GetPYChar(U'啊'), U'A');
  EXPECT_EQ(StringTools::GetPYChar(U'选'), U'X');
  EXPECT_EQ(StringTools::GetPYChar(U'压'), U'Y');
  EXPECT_EQ(StringTools::GetPYChar(U'座'), U'Z');
  EXPECT_EQ(StringTools::GetCharGBKCode(std::string_view("中国")), 'Z');
  EXPECT_EQ(StringTools::GetCharGBKCode(std::string_view("")), 0);
  EXPECT_EQ(StringTools::GetCharGBKCode(std::string_view("\xFF")), '?');
}

// ------------------------------------------------------------------------ cipher

class StringToolsCipher : public ::testing::Test {
 protected:
  void TearDown() override { engine::Settings::Reset(); }
};

TEST_F(StringToolsCipher, KnownAnswersForAFourLetterKey) {
  // Reference values from an independent DES-CBC implementation over the UTF-16LE bytes, with the
  // key and IV both 61 00 62 00 63 00 64 00 ("abcd").
  engine::Settings::Set("text_cipher_key", "abcd");
  struct Case {
    std::string plain, cipher;
  };
  const Case cases[] = {
      {"", "lpGVebmnq/A="},
      {"hi", "rZXIEvwdAFA="},
      {"hello world", "bZwUNnH7UXWMEwYMhzCE6BdNksm76KzL"},
      {"中文 ok", "s9Z8/R2Zy1JD0Oup54CkpQ=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringTools::Encrypt(c.plain), c.cipher) << c.plain;
    EXPECT_EQ(StringTools::Decrypt(c.cipher), c.plain) << c.plain;
  }
}

TEST_F(StringToolsCipher, SettingsFileKeyRoundTrips) {
  // The shipped development key "qvdk": key and IV 71 00 76 00 64 00 6b 00 (answer from openssl).
  EXPECT_EQ(StringTools::Encrypt("中文 ok"), "OQvwCUTzdtsIeGZgjRqWjw==");
  std::string longText;
  for (int i = 0; i < 1000; ++i) longText += "字" + std::to_string(i);
  for (const std::string& text : {std::string(), std::string("a"), std::string("12345678"), std::string("emoji 😀 é"),
                                  std::string("line\r\nbreak\t\0nul", 17), longText}) {
    const std::string cipher = StringTools::Encrypt(text);
    EXPECT_EQ(cipher.size() % 4, 0u);
    EXPECT_EQ(StringTools::Decrypt(cipher), text);
  }
}

TEST_F(StringToolsCipher, DecryptRejectsBadInput) {
  engine::Settings::Set("text_cipher_key", "abcd");
  struct Case {
    std::string text, messagePart;
  };
  const Case cases[] = {
      {"not base64!", "not Base64"},
      {"QQ=", "not Base64"},        // wrong padding length
      {"Q===", "not Base64"},       // too much padding
      {"QQ==QQ==", "not Base64"},   // padding in the middle
      {"QUJD", "not a multiple of 8"},
      {"", "no block"},
      {"AAAAAAAAAAA=", "bad padding"},   // one block that does not decipher to valid padding
  };
  for (const Case& c : cases) {
    try {
      StringTools::Decrypt(c.text);
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.text << ": " << e.what();
    }
  }
  // White space inside Base64 is ignored, as line-wrapped Base64 has it.
  EXPECT_EQ(StringTools::Decrypt("bZwUNnH7UXWM\nEwYMhzCE6BdN ksm76KzL"), "hello world");
  // Another key does not give the text back.
  const std::string cipher = StringTools::Encrypt("secret message");
  engine::Settings::Set("text_cipher_key", "wxyz");
  std::string other;
  try {
    other = StringTools::Decrypt(cipher);
  } catch (const std::invalid_argument&) {
  }
  EXPECT_NE(other, "secret message");
}

TEST_F(StringToolsCipher, KeySettingMustFitDes) {
  for (const std::string key : {"abc", "toolong-key", "qvdevkey", "中文字符串五"}) {
    engine::Settings::Set("text_cipher_key", key);
    try {
      StringTools::Encrypt("x");
      ADD_FAILURE() << key;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).find(key), std::string::npos) << "the key must not appear in messages";
    }
  }
  engine::Settings::Set("text_cipher_key", "中文字符");  // four characters, eight UTF-16LE bytes
  EXPECT_EQ(StringTools::Decrypt(StringTools::Encrypt("ok")), "ok");
}

// ------------------------------------------------------------------------ tolerant parsers

TEST(StringToolsParse, IntVal) {
  struct Case {
    std::string text;
    int32_t expected;
  };
  const Case cases[] = {
      {"42", 42},          {" 42 ", 42},        {"\t-3\r\n", -3},     {"+7", 7},
      {"007", 7},          {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", 0},
      {"-2147483649", 0},  {"99999999999999999999", 0}, {"4x", 0}, {"1 2", 0},
      {"", 0},             {"-", 0},            {"1.5", 0},           {"0x10", 0},
      {"１２", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StringTools::GetIntVal(c.text), c.expected) << c.text;
}

TEST(StringToolsParse, FloatVal) {
  struct Case {
    std::string text;
    float expected;
  };
  const Case cases[] = {
      {"1.5", 1.5f}, {" -2e3 ", -2000.0f}, {".5", 0.5f},   {"5.", 5.0f},   {"+3.25", 3.25f}, {"1E-2", 0.01f},
      {"1e", 0.0f},  {"abc", 0.0f},        {"inf", 0.0f}, {"nan", 0.0f},  {"1e50", 0.0f},   {"", 0.0f},
      {"1.2.3", 0.0f}, {"0x1p3", 0.0f},    {"-0", 0.0f},  {".", 0.0f},    {"12", 12.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(StringTools::GetFloatVal(c.text), c.expected) << c.text;
}

TEST(StringToolsParse, BoolVal) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"true", true}, {"TRUE", true}, {" True\n", true}, {"false", false}, {" FALSE ", false},
      {"yes", false}, {"1", false},   {"", false},       {"truex", false}, {"t rue", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StringTools::GetBoolVal(c.text), c.expected) << c.text;
}

// ------------------------------------------------------------------------ encodings

TEST(TextEncodingTest, EncodeDecodeRoundTripsAndReplacements) {
  const std::string text = "a中😀";
  for (const TextEncoding* e : {&TextEncoding::Unicode(), &TextEncoding::BigEndianUnicode(), &TextEncoding::UTF32(),
                                &TextEncoding::UTF8()}) {
    EXPECT_EQ(e->Decode(e->Encode(text)), text) << e->Charset;
  }
  EXPECT_EQ(TextEncoding::Unicode().Encode("a中"), std::string("a\0\x2D\x4E", 4));
  EXPECT_EQ(TextEncoding::GBK().Encode("中"), "\xD6\xD0");
  EXPECT_EQ(TextEncoding::ASCII().Encode("a中b"), "a?b");         // what ASCII cannot hold
  EXPECT_EQ(TextEncoding::ASCII().Decode("a\xFF" "b"), "a\xEF\xBF\xBD" "b");  // what it cannot read
  EXPECT_EQ(TextEncoding::Unicode().Decode(std::string("a\0b", 3)), "a\xEF\xBF\xBD");  // a cut-off unit
  EXPECT_EQ(TextEncoding::GetEncoding("ISO-8859-1").Encode("é"), "\xE9");
  EXPECT_THROW(TextEncoding::GetEncoding("NO-SUCH-CHARSET"), std::invalid_argument);
}

// One replacement character per broken code unit, and the text after it read unit by unit as before.
TEST(TextEncodingTest, ABrokenUnitIsReplacedAndTheRestStaysAligned) {
  using namespace std::string_literals;
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    const char* what;
    TextEncoding encoding;
    std::string bytes, text;
  };
  const Case cases[] = {
      {"lone low surrogate", TextEncoding::Unicode(), "a\0\x00\xDC" "b\0"s, "a" + R + "b"},
      {"high surrogate before a plain unit", TextEncoding::Unicode(), "a\0\x00\xD8" "b\0"s, "a" + R + "b"},
      {"two high surrogates", TextEncoding::Unicode(), "\x00\xD8\x00\xD8" "c\0"s, R + R + "c"},
      {"high surrogate at the end", TextEncoding::Unicode(), "a\0\x00\xD8"s, "a" + R},
      {"odd byte at the end", TextEncoding::Unicode(), "a\0b"s, "a" + R},
      {"pair after a lone low surrogate", TextEncoding::Unicode(), "\x00\xDC\x3D\xD8\x00\xDE" "z\0"s, R + "😀z"},
      {"BE lone low surrogate", TextEncoding::BigEndianUnicode(), "\0a\xDC\x00\0b"s, "a" + R + "b"},
      {"BE high surrogate before a plain unit", TextEncoding::BigEndianUnicode(), "\0a\xD8\x00\0b"s, "a" + R + "b"},
      {"BE odd byte at the end", TextEncoding::BigEndianUnicode(), "\0a\0"s, "a" + R},
      {"BE pair after a lone high surrogate", TextEncoding::BigEndianUnicode(), "\xD8\x00\xD8\x3D\xDE\x00"s, R + "😀"},
      {"past U+10FFFF", TextEncoding::UTF32(), "a\0\0\0\x00\x00\x11\x00" "b\0\0\0"s, "a" + R + "b"},
      {"surrogate value", TextEncoding::UTF32(), "\x00\xD8\0\0" "b\0\0\0" "c\0\0\0"s, R + "bc"},
      {"two bytes at the end", TextEncoding::UTF32(), "a\0\0\0" "b\0"s, "a" + R},
      {"BE past U+10FFFF", TextEncoding::GetEncoding("UTF-32BE"), "\0\0\0a\x00\x11\x00\x00\0\0\0b"s, "a" + R + "b"},
      {"BE top byte set", TextEncoding::GetEncoding("UTF-32BE"), "\xFF\0\0a\0\0\0b\0\0\0c"s, R + "bc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encoding.Decode(c.bytes), c.text) << c.what;
}
