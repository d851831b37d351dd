// The compact JSON text of the map records, byte for byte, and reading it back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "mapeditor/map_json_reader.h"
#include "mapeditor/map_json_writer.h"
#include "mapeditor/map_records.h"

namespace {

float Bits(uint32_t u) { return std::bit_cast<float>(u); }

struct FloatCase {
  float value;
  const char* text;
};

TEST(MapFloatText, GeneralFormWithTheFewestDigitsThatReadBack) {
  const FloatCase cases[] = {
      {12.0f, "12"},
      {12.35f, "12.35"},
      {std::nextafter(12.35f, 13.0f), "12.350001"},  // seven digits would read back as 12.35f
      {std::nextafter(12.35f, 12.0f), "12.349999"},
      {0.1f, "0.1"},
      {-1.5f, "-1.5"},
      {0.5f, "0.5"},
      {100.0f, "100"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.2345678E+07"},  // eight digits: past seven, the exponent form
      {1e7f, "1E+07"},
      {16777216.0f, "1.6777216E+07"},  // seven digits (16777220) name the float above
      {1e-7f, "1E-07"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {-2.5e-6f, "-2.5E-06"},
      {1e20f, "1E+20"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::lowest(), "-3.4028235E+38"},
      {std::numeric_limits<float>::min(), "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {0.0f, "0"},
      {-0.0f, "0"},  // the reader takes "-0" for the integer 0: one text for both zeros
      {82.6f, "82.6"},
      {0.53f, "0.53"},
      // Its seven (and fewest) digits read back through the double as the next float up.
      {Bits(0x15ae43fd), "7.0385307E-26"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(MapJsonWriter::FloatText(c.value), c.text) << "bits " << std::hex << std::bit_cast<uint32_t>(c.value);
  }
}

TEST(MapFloatText, NotFiniteIsRefused) {
  for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    EXPECT_THROW(MapJsonWriter::FloatText(v), MapJsonError) << v;
  }
  // Refused before anything is written, so the text so far is not left half done.
  MapJsonWriter w;
  w.BeginObject().Key("x");
  EXPECT_THROW(w.Float(std::numeric_limits<float>::infinity()), MapJsonError);
  EXPECT_EQ(w.Text(), "{\"x\":");
}

// Every text the writer makes reads back to the same bits; a sample of the whole float range.
TEST(MapFloatText, ReadsBackToTheSameFloat) {
  int checked = 0;
  for (uint64_t u = 0; u < (1ull << 32); u += 16411) {
    const float v = Bits(static_cast<uint32_t>(u));
    if (!std::isfinite(v)) continue;
    const std::string text = MapJsonWriter::FloatText(v);
    Position p;
    p.Read(MapJsonReader("{\"x\":" + text + "}"));
    ASSERT_EQ(std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(v == 0 ? 0.0f : v)) << text;
    ++checked;
  }
  EXPECT_GT(checked, 250000);
  for (uint32_t bits : {0x15ae43fdu, 0x95ae43fdu}) {
    Position p;
    p.Read(MapJsonReader("{\"x\":" + MapJsonWriter::FloatText(Bits(bits)) + "}"));
    EXPECT_EQ(std::bit_cast<uint32_t>(p.x), bits);
  }
}

struct TextCase {
  std::string utf8;
  std::string json;
};

TEST(MapStringText, EscapesAsTheMapTextWritesThem) {
  const TextCase cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001F\""},
      {"\x7f", "\"\\u007F\""},
      {" ~", "\" ~\""},
      {"\xC3\xA9", "\"\\u00E9\""},                // é
      {"\xE6\xAD\x8C\xE6\x9B\xB2", "\"\\u6B4C\\u66F2\""},  // 歌曲
      {"\xEF\xBF\xBF", "\"\\uFFFF\""},
      {"\xF0\x9F\x8E\xB5", "\"\\uD83C\\uDFB5\""},  // 🎵, as its two UTF-16 units
      {"a\xFFz", "\"a\\uFFFDz\""},                 // a byte that is not UTF-8
      {"\xC3", "\"\\uFFFD\""},
  };
  for (const TextCase& c : cases) {
    std::string out;
    MapJsonWriter::AppendString(out, c.utf8);
    EXPECT_EQ(out, c.json);
  }
}

TEST(MapStringText, ReadsBackToTheSameText) {
  const std::string texts[] = {"a\"b\\c", std::string("\0\x01\x7f", 3), "\xE6\xAD\x8C", "\xF0\x9F\x8E\xB5 x"};
  for (const std::string& t : texts) {
    std::string json = "{\"data\":";
    MapJsonWriter::AppendString(json, t);
    json += "}";
    ElementInfo e;
    e.Read(MapJsonReader(json));
    EXPECT_EQ(e.data, t);
  }
}

TEST(MapRecordText, EachRecordWritesItsFieldsInOrderCompact) {
  EXPECT_EQ(ElementActionInfo(12, 3).ToJson(), "{\"TimeNode\":12,\"ActionId\":3}");
  EXPECT_EQ(ElementActionInfo(-0.25f, -7).ToJson(), "{\"TimeNode\":-0.25,\"ActionId\":-7}");
  EXPECT_EQ(ElementGoldInfo(2, {{-120, 45, 0}, {1.5f, 2, 3}}).ToJson(),
            "{\"TimeNode\":2,\"listPos\":[{\"x\":-120,\"y\":45,\"z\":0},{\"x\":1.5,\"y\":2,\"z\":3}]}");
  EXPECT_EQ(ElementWallInfo(3.5f, {}).ToJson(), "{\"TimeNode\":3.5,\"listPos\":[]}");
  EXPECT_EQ(Position(engine::Vector3(1, 2, 3)).ToJson(), "{\"x\":1,\"y\":2,\"z\":3}");
  EXPECT_EQ(ElementInfo().ToJson(), "{\"type\":-1,\"timeNode\":0,\"data\":\"\"}");
  EXPECT_EQ(AudioClipTrackInfo().ToJson(), "{\"name\":\"\",\"time\":0,\"listData\":[]}");
}

TEST(MapRecordText, SongMapCarriesThePayloadAsEscapedText) {
  AudioClipTrackInfo song;
  song.name = "\xE6\xAD\x8C One";
  song.time = 200;
  song.listData.emplace_back(1, 12, ElementActionInfo(12, 3).ToJson());
  song.listData.emplace_back(2, 82.6f, ElementGoldInfo(82.6f, {{-120, 45, 0}}).ToJson());
  song.listData.emplace_back(3, 150.25f, ElementWallInfo(150.25f, {{0, 10, 0}, {5, -5, 0}}).ToJson());
  const std::string expected =
      "{\"name\":\"\\u6B4C One\",\"time\":200,\"listData\":["
      "{\"type\":1,\"timeNode\":12,\"data\":\"{\\\"TimeNode\\\":12,\\\"ActionId\\\":3}\"},"
      "{\"type\":2,\"timeNode\":82.6,\"data\":\"{\\\"TimeNode\\\":82.6,\\\"listPos\\\":[{\\\"x\\\":-120,\\\"y\\\":45,\\\"z\\\":0}]}\"},"
      "{\"type\":3,\"timeNode\":150.25,\"data\":\"{\\\"TimeNode\\\":150.25,\\\"listPos\\\":[{\\\"x\\\":0,\\\"y\\\":10,\\\"z\\\":0},"
      "{\\\"x\\\":5,\\\"y\\\":-5,\\\"z\\\":0}]}\"}]}";
  EXPECT_EQ(song.ToJson(), expected);

  // Written, read and written again: the same text, the same records.
  const AudioClipTrackInfo back = AudioClipTrackInfo::FromJson(expected);
  EXPECT_EQ(back.ToJson(), expected);
  ASSERT_EQ(back.listData.size(), 3u);
  EXPECT_EQ(back.name, song.name);
  EXPECT_EQ(back.listData[1].timeNode, 82.6f);
  const ElementGoldInfo gold = ElementGoldInfo::FromJson(back.listData[1].data);
  ASSERT_EQ(gold.listPos.size(), 1u);
  EXPECT_EQ(gold.listPos[0].ToVector3(), engine::Vector3(-1.2f, 0.45f, 0));
  const ElementWallInfo wall = ElementWallInfo::FromJson(back.listData[2].data);
  ASSERT_EQ(wall.listPos.size(), 2u);
  EXPECT_EQ(wall.listPos[1].x, 5);
  EXPECT_EQ(wall.listPos[1].y, -5);
}

TEST(MapRecordText, TimesAFloatApartStayApartThroughTheText) {
  AudioClipTrackInfo song;
  const float apart = std::nextafter(12.35f, 13.0f);
  song.listData.emplace_back(1, 12.35f, "");
  song.listData.emplace_back(1, apart, "");
  const AudioClipTrackInfo back = AudioClipTrackInfo::FromJson(song.ToJson());
  ASSERT_EQ(back.listData.size(), 2u);
  EXPECT_EQ(back.listData[0].timeNode, 12.35f);
  EXPECT_EQ(back.listData[1].timeNode, apart);
  EXPECT_EQ(back.TryGetElement(apart), 1);
}

TEST(MapRecordText, AWholeNumberReadsIntoAFloat) {
  const ElementActionInfo a = ElementActionInfo::FromJson("{\"TimeNode\":12,\"ActionId\":3}");
  EXPECT_EQ(a.TimeNode, 12.0f);
  EXPECT_EQ(a.ActionId, 3);
  EXPECT_EQ(ElementActionInfo::FromJson("{\"TimeNode\":1.2e1}").TimeNode, 12.0f);
  EXPECT_EQ(ElementActionInfo::FromJson("{\"TimeNode\":-3}").TimeNode, -3.0f);
}

TEST(MapRecordText, KeysMatchFieldsExactlyAndUnknownKeysAreSkipped) {
  // "timenode" is not "TimeNode": skipped, the field keeps its default.
  const ElementActionInfo a = ElementActionInfo::FromJson(
      "{\"timenode\":5,\"ActionId\":4,\"extra\":{\"deep\":[1,2,{\"x\":null}]},\"TimeNode \":9}");
  EXPECT_EQ(a.TimeNode, 0.0f);
  EXPECT_EQ(a.ActionId, 4);
  // A missing key keeps the default; a repeated key keeps its last value.
  const ElementInfo e = ElementInfo::FromJson("{\"type\":1,\"type\":2}");
  EXPECT_EQ(e.type, 2);
  EXPECT_EQ(e.timeNode, 0.0f);
  EXPECT_EQ(e.data, "");
  // Null texts and lists read as empty.
  const AudioClipTrackInfo s = AudioClipTrackInfo::FromJson("{\"name\":null,\"time\":3,\"listData\":null}");
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.time, 3.0f);
  EXPECT_TRUE(s.listData.empty());
  // White space between tokens is JSON too.
  EXPECT_EQ(ElementActionInfo::FromJson(" { \"ActionId\" : 8 } \n").ActionId, 8);
}

TEST(MapRecordText, TextsThatAreNoRecordAreRefused) {
  const char* bad[] = {
      "",
      "null",
      "[]",
      "\"text\"",
      "12",
      "{",
      "{\"TimeNode\":12,}",
      "{\"TimeNode\":\"12\"}",         // a text for a float
      "{\"ActionId\":1.5}",            // a fraction for an int
      "{\"ActionId\":12.0}",           // an int is written without a point
      "{\"ActionId\":2147483648}",     // past the int range
      "{\"ActionId\":-2147483649}",
      "{\"ActionId\":null}",
      "{\"ActionId\":true}",
      "{\"TimeNode\":1e39}",           // past the float range
      "{\"TimeNode\":-1e39}",
      "{\"TimeNode\":NaN}",
      "{\"TimeNode\":Infinity}",
      "{\"TimeNode\":12}garbage",
  };
  for (const char* text : bad) {
    EXPECT_THROW(ElementActionInfo::FromJson(text), MapJsonError) << text;
  }
  const char* badSongs[] = {
      "{\"name\":5}",
      "{\"listData\":{}}",
      "{\"listData\":[null]}",
      "{\"listData\":[1]}",
      "{\"listData\":[{\"data\":{}}]}",  // the payload is a text, not an object
      "{\"name\":\"\\uD800\"}",          // a lone surrogate is no text
      "{\"name\":\"\xFF\"}",             // nor is a byte that is not UTF-8
  };
  for (const char* text : badSongs) {
    EXPECT_THROW(AudioClipTrackInfo::FromJson(text), MapJsonError) << text;
  }
  EXPECT_THROW(ElementGoldInfo::FromJson("{\"listPos\":[{\"x\":\"a\"}]}"), MapJsonError);
  EXPECT_THROW(ElementWallInfo::FromJson("{\"listPos\":[[1,2,3]]}"), MapJsonError);
}

TEST(MapRecordText, DeepNestingIsRefusedNotRecursedInto) {
  const std::string deep = "{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_THROW(AudioClipTrackInfo::FromJson(deep), MapJsonError);
}

TEST(MapRecordText, ExtremeNumbersAtTheEdgesOfTheirRanges) {
  EXPECT_EQ(ElementActionInfo::FromJson("{\"ActionId\":2147483647}").ActionId, 2147483647);
  EXPECT_EQ(ElementActionInfo::FromJson("{\"ActionId\":-2147483648}").ActionId, -2147483647 - 1);
  EXPECT_EQ(ElementActionInfo::FromJson("{\"TimeNode\":3.4028235E+38}").TimeNode, std::numeric_limits<float>::max());
  EXPECT_EQ(ElementActionInfo::FromJson("{\"TimeNode\":1E-50}").TimeNode, 0.0f);  // below the smallest float
  EXPECT_EQ(ElementActionInfo::FromJson("{\"TimeNode\":18446744073709551616}").TimeNode, 18446744073709551616.0f);
}

}  // namespace
