// Property: for generated field lists and matching values, both codecs decode what they encoded, with
// every value of its exact kind, unknown tokens giving empty entries and records of empty groups null.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "net/socket_data_convertor.h"
#include "net/socket_data_convertor_pkg.h"
#include "tests/net_codec/codec_test_util.h"

using namespace codec_test;

namespace {

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A form text with up to 6 entries per level and groups up to `depth` levels deep.
  std::string FormText(int depth) {
    std::string out;
    const int n = Below(7);
    for (int i = 0; i < n; ++i) {
      if (i) out += '-';
      const int pick = Below(depth > 0 ? 10 : 8);
      static const char* tokens[] = {"B", "S", "I", "F", "L", "U", "X", "ab"};
      if (pick < 8) {
        out += tokens[pick];
      } else {
        out += '[' + FormText(depth - 1) + ']';
      }
    }
    return out;
  }

  // Values for a form; `expected` gets what decoding should give back.
  void Values(const ParsedForm& form, SocketValueList& values, SocketValueList& expected) {
    for (const FormEntry& e : form) {
      SocketValue v = ValueFor(e);
      expected.push_back(Expected(e, v));
      values.push_back(std::move(v));
    }
    // Extra values past the field list are ignored by the encoder.
    if (Below(4) == 0) values.push_back(AnyValue());
  }

 private:
  SocketValue ValueFor(const FormEntry& e) {
    switch (e.kind) {
      case FormEntry::Kind::Bool: return Below(2) == 1;
      case FormEntry::Kind::Short: return static_cast<int16_t>(Bits());
      case FormEntry::Kind::Int: return static_cast<int32_t>(Bits());
      case FormEntry::Kind::Float: {
        float f;
        do f = std::bit_cast<float>(static_cast<uint32_t>(Bits()));
        while (std::isnan(f));
        return f;
      }
      case FormEntry::Kind::Long: return static_cast<int64_t>(Bits());
      case FormEntry::Kind::Text: return Text();
      case FormEntry::Kind::Unknown: return AnyValue();
      case FormEntry::Kind::Group: {
        SocketValueList records;
        const int n = Below(5);
        for (int k = 0; k < n; ++k) {
          if (e.group.empty()) {
            records.push_back(AnyValue());  // not looked at
          } else {
            SocketValueList record, ignored;
            Values(e.group, record, ignored);
            records.push_back(std::move(record));
          }
        }
        return records;
      }
    }
    return {};
  }

  // What decoding gives for value v of entry e.
  static SocketValue Expected(const FormEntry& e, const SocketValue& v) {
    if (e.kind == FormEntry::Kind::Unknown) return {};
    if (e.kind != FormEntry::Kind::Group) return v;
    SocketValueList records;
    for (const SocketValue& record : v.AsList()) {
      if (e.group.empty()) {
        records.emplace_back();
        continue;
      }
      SocketValueList out;
      for (size_t i = 0; i < e.group.size(); ++i) out.push_back(Expected(e.group[i], record.AsList()[i]));
      records.push_back(std::move(out));
    }
    return records;
  }

  SocketValue AnyValue() {
    switch (Below(4)) {
      case 0: return {};
      case 1: return static_cast<int32_t>(Bits());
      case 2: return Text();
      default: return SocketValueList{true};
    }
  }

  // Well-formed UTF-8 of 1- to 4-byte characters.
  std::string Text() {
    static const char* pieces[] = {"a", "Z", " ", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\x7F", ""};
    std::string out;
    const int n = Below(12);
    for (int i = 0; i < n; ++i) out += pieces[Below(8)];
    return out;
  }

  uint64_t Bits() { return rng_(); }

  std::mt19937_64 rng_;
};

TEST(CodecRoundTrip, GeneratedFormsAndValuesSurviveBothFormats) {
  // Also decoded into one list kept from message to message, as the TCP drain does: whatever the
  // messages before left in it (other kinds, longer texts, more records) must not show through.
  SocketValueList reused;
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    Generator gen(seed);
    const std::string text = gen.FormText(3);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", form " + text);
    UseForms({{1234, text}});
    const ParsedForm* form = ProtocolForm::GetForm(1234);
    ASSERT_NE(form, nullptr);
    SocketValueList values, expected;
    gen.Values(*form, values, expected);

    auto ws = SocketDataConvertor::DataToByte(1234, values);
    auto tcp = SocketDataConvertorPkg::DataToByte(1234, values);
    ASSERT_TRUE(ws && tcp);
    // Same fields, the TCP packet has the 4 bytes of total length more, and that length is its size.
    ASSERT_EQ(tcp->size(), ws->size() + 4);
    EXPECT_EQ((*tcp)[4] | (*tcp)[5] << 8 | (*tcp)[6] << 16 | (*tcp)[7] << 24, static_cast<int>(tcp->size()));

    int p = 0;
    auto fromWs = SocketDataConvertor::ByteToData(*ws, p);
    EXPECT_EQ(p, 1234);
    auto fromTcp = SocketDataConvertorPkg::ByteToData(*tcp, p);
    EXPECT_EQ(p, 1234);
    const bool intoReused = SocketDataConvertorPkg::ByteToData(*tcp, p, reused);
    if (form->empty()) {
      EXPECT_EQ(fromWs, std::nullopt);
      EXPECT_EQ(fromTcp, std::nullopt);
      EXPECT_FALSE(intoReused);
      continue;
    }
    ASSERT_TRUE(fromWs && fromTcp && intoReused);
    EXPECT_EQ(*fromWs, expected) << DebugText(*fromWs) << "\n" << DebugText(expected);
    EXPECT_EQ(*fromTcp, expected);
    EXPECT_EQ(reused, expected) << DebugText(reused) << "\n" << DebugText(expected);
  }
}

}  // namespace
