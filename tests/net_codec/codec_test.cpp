/*
 * Checks two message codecs, one for WebSocket messages and one for TCP packets, against exact
 * bytes written as hex text. A test installs command forms, encodes a value list or decodes a byte
 * string through both codecs, and compares the result, the command number passed back through `p`
 * and sometimes the console lines. The forms, the codecs' streams and the console are shared by
 * all calls, so forms must be set before a codec is used, and tests check that the streams are
 * empty even after a throw. Failing input is covered as closely as good input: short messages,
 * wrong value kinds, impossible counts and unparsable forms.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/console.h"
#include "net/socket_data_convertor.h"
#include "net/socket_data_convertor_pkg.h"
#include "tests/net_codec/codec_test_util.h"

using namespace codec_test;
using engine::Console;

namespace {

// Each value kind is fixed by its C++ type; types that would change kind silently do not convert.
static_assert(!std::is_constructible_v<SocketValue, double>);
// Holds only where int64_t is a different type from long long, since values are built from int64_t
// throughout these tests.
static_assert(!std::is_constructible_v<SocketValue, long long>);
static_assert(!std::is_constructible_v<SocketValue, unsigned>);
static_assert(!std::is_constructible_v<SocketValue, char>);

using Bytes = std::vector<uint8_t>;

// The WebSocket message and TCP packet for a command from its fields' bytes.
Bytes WsMessage(int p, const Bytes& fields) {
  // Big-endian, highest byte first: command 700 is 0x2BC and gives 00 00 02 BC. The unsigned copy
  // lets a negative command be split by plain shifts.
  auto u = static_cast<uint32_t>(p);
  return Concat({uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)}, fields);
}
// Little-endian header of command and total length. Command 700 with one field byte gives BC 02 00
// 00 09 00 00 00 and then that byte.
Bytes TcpPacket(int p, const Bytes& fields) {
  auto u = static_cast<uint32_t>(p);
  // The length counts the 8 header bytes as well as the fields, so a packet without fields states
  // 8.
  auto n = static_cast<uint32_t>(8 + fields.size());
  return Concat({uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24), uint8_t(n), uint8_t(n >> 8),
                 uint8_t(n >> 16), uint8_t(n >> 24)},
                fields);
}

// Checked after successful calls and after throwing ones, because a byte left in a stream would
// otherwise be carried into a later message.
bool BothStreamsEmpty() { return SocketDataConvertor::StreamsEmpty() && SocketDataConvertorPkg::StreamsEmpty(); }

TEST(WorkedExample, EncodesToTheDocumentedBytes) {
  UseForms({{513, "S-U-[I-F]-B"}});
  auto ws = SocketDataConvertor::DataToByte(513, ExampleValues());
  auto tcp = SocketDataConvertorPkg::DataToByte(513, ExampleValues());
  // Stops the test here if either codec gave null, since the lines below dereference both results.
  ASSERT_TRUE(ws && tcp);
  // 4 command + 2 short + 6 text (count and "ok") + 4 record count + 2 records of 8 + 1 bool = 33.
  // The TCP packet adds 4 bytes of length, giving 37.
  EXPECT_EQ(ws->size(), 33u);
  EXPECT_EQ(tcp->size(), 37u);
  // Passing the constant through Hex and back evens out its double spaces, and a mismatch prints
  // as readable hex.
  EXPECT_EQ(HexText(*ws), HexText(Hex(kExampleWs)));
  EXPECT_EQ(HexText(*tcp), HexText(Hex(kExampleTcp)));
  EXPECT_TRUE(BothStreamsEmpty());
}

TEST(WorkedExample, DecodesToTheValueList) {
  UseForms({{513, "S-U-[I-F]-B"}});
  Console::Capture cap;
  int p = 0;
  auto ws = SocketDataConvertor::ByteToData(Hex(kExampleWs), p);
  EXPECT_EQ(p, 513);
  ASSERT_TRUE(ws);
  EXPECT_EQ(*ws, ExampleValues());
  // Cleared so that the next check cannot pass on the 513 left by the WebSocket decode.
  p = 0;
  auto tcp = SocketDataConvertorPkg::ByteToData(Hex(kExampleTcp), p);
  EXPECT_EQ(p, 513);
  ASSERT_TRUE(tcp);
  EXPECT_EQ(*tcp, ExampleValues());
  // Kinds survive exactly: the short is a short, the floats are floats.
  EXPECT_EQ((*tcp)[0].kind(), SocketValue::Kind::Short);
  // Third value is the group, then its second record, then that record's second field: the -2.0f.
  EXPECT_EQ((*tcp)[2].AsList()[1].AsList()[1].kind(), SocketValue::Kind::Float);
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"---------------------p: 513", "---------------------p: 513"}));
  EXPECT_TRUE(BothStreamsEmpty());
}

// One command's form and values with the bytes of its fields in each format, and what they decode to
// (null when the decoder gives no value list).
struct EdgeCase {
  const char* name;
  const char* form;
  SocketValueList values;
  // Field bytes only; the test puts the command, and for TCP the length, in front.
  const char* wsFields;
  const char* tcpFields;
  // Null is not the same as an empty list: the form "" decodes to null, while "[I]" with no
  // records decodes to a list holding one empty list.
  std::optional<SocketValueList> decoded;
};

// Entries that carry no bytes still keep their place in the decoded list, so positions match the
// form: "I-X-B" with 7, a text and true sends 5 bytes and comes back as 7, empty, true. Records
// differ by form: three records of "[]" come back as three empty values, two records of "[X]" as
// two lists of one empty value each.
std::vector<EdgeCase> EdgeCases() {
  const SocketValue none;
  return {
      {"empty field list", "", {}, "", "", std::nullopt},
      {"group without records", "[I]", {SocketValueList{}}, "00 00 00 00", "00 00 00 00", SocketValueList{SocketValueList{}}},
      {"group with an empty field list", "[]", {SocketValueList{int32_t(5), SocketValueList{}, none}}, "00 00 00 03",
       "03 00 00 00", SocketValueList{SocketValueList{none, none, none}}},
      {"unknown token between letters", "I-X-B", {int32_t(7), "not looked at", true}, "00 00 00 07 01",
       "07 00 00 00 01", SocketValueList{int32_t(7), none, true}},
      {"unknown tokens are whole texts, case-sensitive", "i-II-S", {none, none, int16_t(1)}, "00 01", "01 00",
       SocketValueList{none, none, int16_t(1)}},
      {"non-ASCII text counts its UTF-8 bytes", "U", {"\xC3\xA9\xE4\xB8\xAD"}, "00 00 00 05 C3 A9 E4 B8 AD",
       "05 00 00 00 C3 A9 E4 B8 AD", SocketValueList{"\xC3\xA9\xE4\xB8\xAD"}},
      {"empty text", "U-B", {"", false}, "00 00 00 00 00", "00 00 00 00 00", SocketValueList{"", false}},
      {"minus one is all FF", "S-I-L", {int16_t(-1), int32_t(-1), int64_t(-1)}, "FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
       "FF FF FF FF FF FF FF FF FF FF FF FF FF FF", SocketValueList{int16_t(-1), int32_t(-1), int64_t(-1)}},
      {"float 1.0 is little-endian in both", "F", {1.0f}, "00 00 80 3F", "00 00 80 3F", SocketValueList{1.0f}},
      {"integers keep their byte order", "S-I-L", {int16_t(0x0102), int32_t(0x01020304), int64_t(0x0102030405060708)},
       "01 02 01 02 03 04 01 02 03 04 05 06 07 08", "02 01 04 03 02 01 08 07 06 05 04 03 02 01",
       SocketValueList{int16_t(0x0102), int32_t(0x01020304), int64_t(0x0102030405060708)}},
      {"values beyond the field list are ignored", "B", {true, int32_t(9), "extra"}, "01", "01", SocketValueList{true}},
      {"nested groups", "B-[I-[U-F]]-L",
       {true, SocketValueList{SocketValueList{int32_t(2), SocketValueList{SocketValue(SocketValueList{"a", 0.0f})}}}, int64_t(3)},
       "01 00 00 00 01 00 00 00 02 00 00 00 01 00 00 00 01 61 00 00 00 00 00 00 00 00 00 00 00 03",
       "01 01 00 00 00 02 00 00 00 01 00 00 00 01 00 00 00 61 00 00 00 00 03 00 00 00 00 00 00 00",
       SocketValueList{true, SocketValueList{SocketValueList{int32_t(2), SocketValueList{SocketValue(SocketValueList{"a", 0.0f})}}},
                       int64_t(3)}},
      {"records of unknown tokens need not be lists", "[X]", {SocketValueList{none, int32_t(4)}}, "00 00 00 02",
       "02 00 00 00", SocketValueList{SocketValueList{SocketValueList{none}, SocketValueList{none}}}},
  };
}

TEST(CodecEdges, EncodeAndDecodeInBothFormats) {
  for (const EdgeCase& c : EdgeCases()) {
    SCOPED_TRACE(c.name);
    const int p = 700;
    // The same command gets a new form in each round, which works because UseForms also drops the
    // form parsed for the previous case.
    UseForms({{p, c.form}});
    auto ws = SocketDataConvertor::DataToByte(p, c.values);
    auto tcp = SocketDataConvertorPkg::DataToByte(p, c.values);
    // Holds for the empty form too: encoding gives a bare header although decoding that header
    // gives null.
    ASSERT_TRUE(ws && tcp);
    EXPECT_EQ(HexText(*ws), HexText(WsMessage(p, Hex(c.wsFields))));
    EXPECT_EQ(HexText(*tcp), HexText(TcpPacket(p, Hex(c.tcpFields))));
    int gotP = 0;
    EXPECT_EQ(SocketDataConvertor::ByteToData(*ws, gotP), c.decoded);
    // The command is reported even when the decoded result is null.
    EXPECT_EQ(gotP, p);
    gotP = 0;
    EXPECT_EQ(SocketDataConvertorPkg::ByteToData(*tcp, gotP), c.decoded);
    EXPECT_EQ(gotP, p);
    EXPECT_TRUE(BothStreamsEmpty());
  }
}

TEST(CodecEdges, NonZeroByteIsTrueAndTrailingBytesAreIgnored) {
  UseForms({{9, "B-B"}});
  int p = 0;
  // 7F reads as true and 00 as false; the four bytes after them belong to no field and are left
  // unread.
  EXPECT_EQ(SocketDataConvertor::ByteToData(Hex("00 00 00 09 7F 00 DE AD BE EF"), p), (SocketValueList{true, false}));
  // The stated length FF FF FF FF does not match the 12 bytes given, so this also pins down that
  // decoding does not depend on that field.
  EXPECT_EQ(SocketDataConvertorPkg::ByteToData(Hex("09 00 00 00 FF FF FF FF 02 01 DE AD"), p),
            (SocketValueList{true, true}));
}

TEST(CodecEdges, TextCountPastTheEndTakesWhatRemains) {
  UseForms({{1, "U"}, {2, "U-B"}});
  int p = 0;
  // The count says 10 but two bytes remain, so the text is "ab" and nothing is thrown. Numbers and
  // bools behave differently: they throw when their bytes are missing.
  EXPECT_EQ(SocketDataConvertor::ByteToData(Hex("00 00 00 01 00 00 00 0A 61 62"), p), (SocketValueList{"ab"}));
  EXPECT_EQ(SocketDataConvertorPkg::ByteToData(Hex("01 00 00 00 0E 00 00 00 0A 00 00 00 61 62"), p),
            (SocketValueList{"ab"}));
  // The text swallows the rest, so the bool after it finds no byte.
  EXPECT_THROW(SocketDataConvertor::ByteToData(Hex("00 00 00 02 00 00 00 03 61 62 01"), p), SocketCodecError);
  EXPECT_TRUE(BothStreamsEmpty());
}

TEST(CodecEdges, MalformedUtf8BecomesReplacementCharacters) {
  UseForms({{1, "U"}});
  int p = 0;
  // A lone continuation byte, a truncated three-byte sequence before "A", an overlong "/".
  auto v = SocketDataConvertor::ByteToData(Hex("00 00 00 01 00 00 00 06 80 E4 B8 41 C0 AF"), p);
  ASSERT_TRUE(v);
  // One replacement character per broken piece: 80 gives one, E4 B8 together one, C0 and AF one
  // each. The literal is split before "A" because A is a hex digit and would otherwise be read as
  // part of the \xBD escape.
  EXPECT_EQ((*v)[0].AsText(), "\xEF\xBF\xBD\xEF\xBF\xBD" "A\xEF\xBF\xBD\xEF\xBF\xBD");
  // A text that is not UTF-8 is sent as its repaired form, with that form's byte count.
  auto bytes = SocketDataConvertorPkg::DataToByte(1, {std::string("a\xFF")});
  ASSERT_TRUE(bytes);
  // The two bytes 61 FF become four, 61 EF BF BD, and the count sent is 4, not 2.
  EXPECT_EQ(HexText(*bytes), HexText(TcpPacket(1, Hex("04 00 00 00 61 EF BF BD"))));
}

TEST(CodecLog, WebSocketLeavesOutCommand3010AndTcpLogsEveryPacket) {
  UseForms({{3010, "B"}, {3011, "B"}});
  Console::Capture cap;
  int p = 0;
  SocketDataConvertor::ByteToData(Hex("00 00 0B C2 01"), p);
  SocketDataConvertor::ByteToData(Hex("00 00 0B C3 01"), p);
  SocketDataConvertorPkg::ByteToData(Hex("C2 0B 00 00 09 00 00 00 01"), p);
  // 0x0BC2 is 3010 and 0x0BC3 is 3011. Three decodes leave two lines, in call order: the WebSocket
  // 3010 is missing, the TCP 3010 is there.
  EXPECT_EQ(cap.lines(), (std::vector<engine::ConsoleLine>{
                             {engine::LogType::Log, "---------------------p: 3011"},
                             {engine::LogType::Log, "---------------------p: 3010"},
                         }));
}

TEST(CodecNoForm, EncodeGivesNullAndDecodeGivesNullAfterLogging) {
  UseForms({{1, "I"}});
  EXPECT_EQ(SocketDataConvertor::DataToByte(2, {int32_t(1)}), std::nullopt);
  EXPECT_EQ(SocketDataConvertorPkg::DataToByte(2, {int32_t(1)}), std::nullopt);
  // Starts after the two encodes, so the log check below covers the decodes alone.
  Console::Capture cap;
  int p = 0;
  EXPECT_EQ(SocketDataConvertor::ByteToData(Hex("FF FF FF FE 00 00 00 01"), p), std::nullopt);
  // The command is signed, FF FF FF FE being -2, and it is handed back although no form was found
  // for it.
  EXPECT_EQ(p, -2);
  EXPECT_EQ(SocketDataConvertorPkg::ByteToData(Hex("02 00 00 00 0C 00 00 00 01 00 00 00"), p), std::nullopt);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"---------------------p: -2", "---------------------p: 2"}));
  EXPECT_TRUE(BothStreamsEmpty());
}

TEST(CodecNoForm, AnUnparsableFormFailsThroughTheCodecs) {
  // The group is never closed. Installing the form does not fail; the error comes when a codec
  // first needs it.
  UseForms({{4, "I-[U"}});
  int p = 0;
  EXPECT_THROW(SocketDataConvertor::DataToByte(4, {int32_t(1)}), ProtocolFormError);
  // No reset happens between the two calls, so a failed parse must not leave behind a form that
  // the next call would accept.
  EXPECT_THROW(SocketDataConvertorPkg::ByteToData(Hex("04 00 00 00 08 00 00 00"), p), ProtocolFormError);
  EXPECT_TRUE(BothStreamsEmpty());
}

// Encoding refuses value lists that do not fit the form; the streams are empty afterwards, so the
// next message is whole.
TEST(CodecFailures, EncodingRefusesValuesThatDoNotFit) {
  const SocketValue none;
  struct Case {
    const char* form;
    SocketValueList values;
    const char* why;
  };
  // Kinds must match exactly, with no widening from short to int or int to long. In the last two
  // cases an int has already been accepted when the record fails, so partly written output has to
  // be dropped. "[[]]" needs its record to be a list because the group has an entry that is itself
  // a group, whereas "[X]" among the edge cases accepts an int as a record.
  const std::vector<Case> cases = {
      {"I-B", {int32_t(1)}, "value list too short"},
      {"I", {}, "no values at all"},
      {"I", {none}, "empty value"},
      {"S", {int32_t(1)}, "int where a short stands"},
      {"I", {int16_t(1)}, "short where an int stands"},
      {"I", {int64_t(1)}, "long where an int stands"},
      {"L", {int32_t(1)}, "int where a long stands"},
      {"F", {int32_t(1)}, "int where a float stands"},
      {"B", {int32_t(1)}, "int where a bool stands"},
      {"U", {int32_t(1)}, "int where a text stands"},
      {"U", {SocketValueList{}}, "list where a text stands"},
      {"I", {"1"}, "text where an int stands"},
      {"[I]", {int32_t(1)}, "group value that is not a list"},
      {"[I]", {SocketValueList{none}}, "record that is not a list"},
      {"[[]]", {SocketValueList{int32_t(3)}}, "record not a list while the group has a group"},
      {"[I-U]", {SocketValueList{SocketValueList{int32_t(1), int32_t(2)}}}, "wrong kind inside a record"},
      {"[I-U]", {SocketValueList{SocketValueList{int32_t(1)}}}, "record too short"},
  };
  UseForms({{5, "I-U"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + ": " + c.why);
    // Command 3 has a different form in each round, so the parsed forms must be forgotten before
    // the table is replaced. Command 5 stays available for the follow-up message.
    ProtocolForm::ResetForTests();
    ProtocolForm::DicRaw = {{{3, c.form}, {5, "I-U"}}};
    EXPECT_THROW(SocketDataConvertor::DataToByte(3, c.values), SocketCodecError);
    EXPECT_THROW(SocketDataConvertorPkg::DataToByte(3, c.values), SocketCodecError);
    EXPECT_TRUE(BothStreamsEmpty());
    // Sent straight after the refusals: leftovers from them would show up as extra bytes or a
    // wrong length.
    auto next = SocketDataConvertorPkg::DataToByte(5, {int32_t(1), "x"});
    ASSERT_TRUE(next);
    EXPECT_EQ(HexText(*next), HexText(TcpPacket(5, Hex("01 00 00 00 01 00 00 00 78"))));
  }
}

TEST(CodecFailures, EveryShortenedExampleFailsAndLeavesTheStreamsEmpty) {
  UseForms({{513, "S-U-[I-F]-B"}});
  const Bytes ws = Hex(kExampleWs);
  const Bytes tcp = Hex(kExampleTcp);
  int p = 0;
  // Stops one short of the full size, since the whole message decodes. A cut inside "ok" does not
  // fail at the text, which takes what remains, but at the record count after it.
  for (size_t n = 0; n < ws.size(); ++n) {
    SCOPED_TRACE("WebSocket message cut to " + std::to_string(n) + " bytes");
    EXPECT_THROW(SocketDataConvertor::ByteToData(std::span(ws).first(n), p), SocketCodecError);
    EXPECT_TRUE(SocketDataConvertor::StreamsEmpty());
  }
  for (size_t n = 0; n < tcp.size(); ++n) {
    SCOPED_TRACE("TCP packet cut to " + std::to_string(n) + " bytes");
    EXPECT_THROW(SocketDataConvertorPkg::ByteToData(std::span(tcp).first(n), p), SocketCodecError);
    EXPECT_TRUE(SocketDataConvertorPkg::StreamsEmpty());
  }
  // The uncut bytes still decode after all those failures, so none of them left anything behind.
  EXPECT_EQ(SocketDataConvertor::ByteToData(ws, p), ExampleValues());
  EXPECT_EQ(SocketDataConvertorPkg::ByteToData(tcp, p), ExampleValues());
}

TEST(CodecFailures, DecodingRefusesNegativeAndImpossibleCounts) {
  struct Case {
    const char* form;
    const char* wsFields;
    const char* tcpFields;
    const char* why;
  };
  // Counts are signed, so FF FF FF FF is -1. A record of "[L-U]" needs at least 8 + 4 bytes, and
  // only 12 follow a count of 2. Values made from no bytes are limited to 65,536 per message:
  // 0x10001 is 65,537; 0x6000 records of "[X-Y]" cost 24,576 × 3 = 73,728, for the record and its
  // two empty entries; 0x8000 + 0x8001 across two groups is again 65,537.
  const std::vector<Case> cases = {
      {"U", "FF FF FF FF", "FF FF FF FF", "negative text byte count"},
      {"[I]", "80 00 00 00", "00 00 00 80", "negative record count"},
      {"[I]", "7F FF FF FF 00 00 00 01", "FF FF FF 7F 01 00 00 00", "more records than the message has bytes for"},
      {"[L-U]", "00 00 00 02 00 00 00 00 00 00 00 01 00 00 00 00", "02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00",
       "second record missing"},
      {"[]", "7F FF FF FF", "FF FF FF 7F", "billions of null records from four bytes"},
      {"[]", "00 01 00 01", "01 00 01 00", "one null record more than a message may make"},
      {"[X-Y]", "00 00 60 00", "00 60 00 00", "records of unknown tokens, each costing three values"},
      {"[]-[]", "00 00 80 00 00 00 80 01", "00 80 00 00 01 80 00 00", "two groups that together make too many null records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + ": " + c.why);
    UseForms({{6, c.form}});
    int p = 0;
    EXPECT_THROW(SocketDataConvertor::ByteToData(WsMessage(6, Hex(c.wsFields)), p), SocketCodecError);
    // TcpPacket fills in the true length, so the refusal comes from the counts and not from a bad
    // header.
    EXPECT_THROW(SocketDataConvertorPkg::ByteToData(TcpPacket(6, Hex(c.tcpFields)), p), SocketCodecError);
    EXPECT_TRUE(BothStreamsEmpty());
  }
}

TEST(CodecFailures, NullRecordsUpToTheLimitDecode) {
  UseForms({{6, "[]-[X]"}});
  int p = 0;
  // 65,536 values made from no bytes: 32,768 null records and 16,384 records of one empty entry.
  auto v = SocketDataConvertor::ByteToData(WsMessage(6, Hex("00 00 80 00 00 00 40 00")), p);
  ASSERT_TRUE(v);
  const SocketValueList& nulls = (*v)[0].AsList();
  // Must stop the test on a wrong size, because front() and back() on an empty list are undefined.
  ASSERT_EQ(nulls.size(), 32768u);
  EXPECT_TRUE(nulls.front().IsEmpty() && nulls.back().IsEmpty());
  const SocketValueList& records = (*v)[1].AsList();
  ASSERT_EQ(records.size(), 16384u);
  // A record of "[X]" is a list holding one empty value, not a null, which is why it costs two:
  // 32,768 + 16,384 × 2 = 65,536, exactly the limit.
  EXPECT_EQ(records.back(), SocketValue(SocketValueList{SocketValue()}));
}

}  // namespace
