#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data_manager.h"
#include "foundation/protocol_form.h"

namespace {

// Parses one form text through the public path: a command whose raw text it is.
std::optional<std::string> Parsed(const std::string& text, std::string* error = nullptr) {
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw.emplace();
  (*ProtocolForm::DicRaw)[1] = text;
  try {
    const ParsedForm* form = ProtocolForm::GetForm(1);
    return FormText(*form);
  } catch (const ProtocolFormError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

TEST(FormText, ExamplesAndOddCases) {
  struct Case {
    const char* text;
    std::optional<std::string> parsed;  // none: the text fails to parse
  };
  const std::vector<Case> cases = {
      {"I-U-[I-F]-S", "(I, U, (I, F), S)"},
      {"B-[I-[U-F]]-L", "(B, (I, (U, F)), L)"},
      {"S-U-[I-F]-B", "(S, U, (I, F), B)"},
      {"I--U", "(I, U)"},
      {"[I]-[U]", "((I), (U))"},
      {"[I]U", "((I))"},                 // the character after "]" is skipped
      {"I[F]-S", "((F), IS)"},            // the token goes on after the group
      {"[I]-U[F]", "((I), (F), U)"},
      {"[I][U]", "((I), U)"},             // the skipped "[" opens nothing
      {"[I][", "((I))"},                  // a skipped "[" needs no "]"
      {"", "()"},
      {"-", "()"},
      {"--I--", "(I)"},
      {"[]", "(())"},
      {"[]-[]", "((), ())"},
      {"[[]]", "((()))"},
      {"]I]-U]", "(I, U)"},               // stray "]" are ignored
      {"[I-]", "((I))"},
      {"[-]", "(())"},
      {"XY-II-i", "(XY, II, i)"},
      {"[", std::nullopt},
      {"I-[U", std::nullopt},
      {"[[I]", std::nullopt},
      {"I-U-[F-[L]", std::nullopt},
      {"[I]-[", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parsed(c.text), c.parsed);
  }
}

TEST(FormText, TokensGetTheirKinds) {
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw = {{{1, "B-S-I-F-L-U-b-II-[]"}}};
  const ParsedForm& form = *ProtocolForm::GetForm(1);
  using K = FormEntry::Kind;
  std::vector<K> kinds;
  for (const FormEntry& e : form) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::Bool, K::Short, K::Int, K::Float, K::Long, K::Text, K::Unknown, K::Unknown,
                                   K::Group}));
  EXPECT_EQ(form[7].token, "II");
  EXPECT_TRUE(form[8].token.empty());
}

TEST(FormText, UnmatchedBracketNamesCommandAndPosition) {
  std::string error;
  EXPECT_EQ(Parsed("I-U-[F", &error), std::nullopt);
  EXPECT_EQ(error, "form text of command 1: \"[\" at position 4 has no matching \"]\"");
}

// The parser, written as directly as it is described: each group's inner text parsed on its own.
std::optional<ParsedForm> ReferenceParse(std::string_view s) {
  ParsedForm out;
  std::string token;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '-') {
      if (!token.empty()) out.push_back(FormEntry::Token(token));
      token.clear();
      ++i;
    } else if (c == ']') {
      ++i;
    } else if (c == '[') {
      int depth = 1;
      size_t j = i + 1;
      for (; j < s.size(); ++j) {
        if (s[j] == '[') ++depth;
        if (s[j] == ']' && --depth == 0) break;
      }
      if (j >= s.size()) return std::nullopt;
      auto inner = ReferenceParse(s.substr(i + 1, j - i - 1));
      if (!inner) return std::nullopt;
      out.push_back(FormEntry::Group(std::move(*inner)));
      i = j + 2;
    } else {
      token.push_back(c);
      ++i;
    }
  }
  if (!token.empty()) out.push_back(FormEntry::Token(token));
  return out;
}

TEST(FormText, AgreesWithTheDirectParserOnRandomTexts) {
  std::mt19937 rng(7);
  const char alphabet[] = {'I', 'U', '-', '[', ']', '-', '[', ']'};
  int failures = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int len = std::uniform_int_distribution<int>(0, 24)(rng);
    for (int k = 0; k < len; ++k) text += alphabet[std::uniform_int_distribution<int>(0, 7)(rng)];
    SCOPED_TRACE(text);
    auto want = ReferenceParse(text);
    auto got = Parsed(text);
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
      EXPECT_EQ(*got, FormText(*want));
    } else {
      ++failures;
    }
  }
  // Both outcomes are well represented.
  EXPECT_GT(failures, 1000);
  EXPECT_LT(failures, 19000);
}

TEST(FormText, LongTextsParseWithoutRecursion) {
  // 100,000 items, a tenth of them groups.
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    if (i) text += '-';
    text += (i % 10 == 9) ? "[I-F]" : "U";
  }
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw = {{{1, text}}};
  const ParsedForm* form = ProtocolForm::GetForm(1);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->size(), 100000u);
  EXPECT_EQ(FormText((*form)[9].group), "(I, F)");

  // 100,000 open brackets and nothing to close them: a clean failure.
  EXPECT_EQ(Parsed(std::string(100000, '[')), std::nullopt);
  // Closed but nested far deeper than any command needs.
  std::string error;
  EXPECT_EQ(Parsed(std::string(100000, '[') + std::string(100000, ']'), &error), std::nullopt);
  EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
}

TEST(FormText, NestingUpToTheLimitParses) {
  const int limit = ProtocolForm::kMaxGroupDepth;
  auto nested = [](int depth) { return std::string(depth, '[') + "I" + std::string(depth, ']'); };
  auto atLimit = Parsed(nested(limit));
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(*atLimit, std::string(limit + 1, '(') + "I" + std::string(limit + 1, ')'));
  EXPECT_EQ(Parsed(nested(limit + 1)), std::nullopt);
}

TEST(FormCache, MissingIdsGiveNullUntilConfigured) {
  ProtocolForm::ResetForTests();
  EXPECT_EQ(ProtocolForm::GetForm(10), nullptr);  // before any configuration
  DataManager::Instance().UpdateConfig("{}", R"({"11": "I"})");
  EXPECT_EQ(ProtocolForm::GetForm(10), nullptr);
  DataManager::Instance().UpdateConfig("{}", R"({"10": "U-B", "11": "I"})");
  const ParsedForm* form = ProtocolForm::GetForm(10);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FormText(*form), "(U, B)");
  EXPECT_EQ(ProtocolForm::GetForm(10), form);  // the cached form itself
}

TEST(FormCache, ParsedFormsOutliveChangedTexts) {
  ProtocolForm::ResetForTests();
  DataManager::Instance().UpdateConfig("{}", R"({"20": "I-U"})");
  ASSERT_EQ(FormText(*ProtocolForm::GetForm(20)), "(I, U)");
  DataManager::Instance().UpdateConfig("{}", R"({"20": "B", "21": "S"})");
  EXPECT_EQ(FormText(*ProtocolForm::GetForm(20)), "(I, U)");
  EXPECT_EQ(FormText(*ProtocolForm::GetForm(21)), "(S)");
  // Gone from the raw texts, still cached.
  DataManager::Instance().UpdateConfig("{}", "{}");
  EXPECT_EQ(FormText(*ProtocolForm::GetForm(20)), "(I, U)");
}

TEST(FormCache, AFailedParseCachesNothing) {
  ProtocolForm::ResetForTests();
  DataManager::Instance().UpdateConfig("{}", R"({"30": "I-[U"})");
  EXPECT_THROW(ProtocolForm::GetForm(30), ProtocolFormError);
  EXPECT_THROW(ProtocolForm::GetForm(30), ProtocolFormError);
  DataManager::Instance().UpdateConfig("{}", R"({"30": "I-[U]"})");
  EXPECT_EQ(FormText(*ProtocolForm::GetForm(30)), "(I, (U))");
}

}  // namespace
