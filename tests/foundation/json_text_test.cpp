#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(ReadOrderedJson, GivesWhatTheLibraryParserGives) {
  const std::vector<std::string> texts = {
      "0", "-1.5e3", "true", "null", R"("text \u00e9")", "[]", "{}",
      R"({"b": 1, "a": [2, {"z": null, "y": false}], "c": {"": ""}})",
      R"({"k": 1, "j": 2, "k": 3})",  // a repeated key keeps its first place and its last value
      R"([{"a": {"a": {"a": [1, [2, [3]]]}}}, 18446744073709551615, -9223372036854775808])",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadOrderedJson(text).dump(), Json::parse(text).dump());
  }
  // Repeats in an object large enough to be indexed.
  std::string big = "{";
  for (int i = 0; i < 100; ++i) big += "\"k" + std::to_string(i % 40) + "\": " + std::to_string(i) + ",";
  big += "\"last\": {" + big.substr(1) + "\"x\": 0}}";
  EXPECT_EQ(ReadOrderedJson(big).dump(), Json::parse(big).dump());
}

TEST(ReadOrderedJson, BadTextFailsAsTheLibraryParserDoes) {
  for (const char* text : {"", "{", "[1,]", R"({"a" 1})", "tru", "[1] 2", "{\"a\": 1}}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ReadOrderedJson(text), Json::parse_error);
  }
}

TEST(ReadOrderedJson, ManyKeysKeepTheirOrder) {
  // Written in descending order, so a sorted map would turn them round.
  const int n = 50000;
  std::string text = "{";
  for (int i = n; i > 0; --i) text += "\"" + std::to_string(i) + "\": " + std::to_string(i) + (i > 1 ? "," : "}");
  Json doc = ReadOrderedJson(text);
  ASSERT_EQ(doc.size(), static_cast<size_t>(n));
  int want = n;
  for (auto& [key, value] : doc.items()) {
    ASSERT_EQ(key, std::to_string(want));
    ASSERT_EQ(value, want);
    --want;
  }
}

TEST(ReadOrderedJson, NestingIsBounded) {
  auto arrays = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  auto objects = [](size_t depth) {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += "{\"a\":";
    return s + "0" + std::string(depth, '}');
  };
  EXPECT_EQ(ReadOrderedJson(arrays(kMaxJsonDepth)).dump(), arrays(kMaxJsonDepth));
  EXPECT_EQ(ReadOrderedJson(objects(kMaxJsonDepth)).dump(), Json::parse(objects(kMaxJsonDepth)).dump());
  EXPECT_THROW(ReadOrderedJson(arrays(kMaxJsonDepth + 1)), JsonTooDeepError);
  EXPECT_THROW(ReadOrderedJson(objects(kMaxJsonDepth + 1)), JsonTooDeepError);
  EXPECT_THROW(ReadOrderedJson(std::string(100000, '[')), JsonTooDeepError);
  EXPECT_THROW(ReadOrderedJson(arrays(3), 2), JsonTooDeepError);
  try {
    ReadOrderedJson(arrays(100000));
    FAIL();
  } catch (const JsonTooDeepError& e) {
    EXPECT_STREQ(e.what(), "JSON nests arrays and objects deeper than 512 levels");
  }
}

}  // namespace
