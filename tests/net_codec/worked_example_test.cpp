/*
 * Encodes one nested value list as message 513 with both convertors, compares the first result
 * byte by byte and decodes it back to an equal list. The field layout for 513 has to be in
 * ProtocolForm::DicRaw before either convertor runs.
 */
#include <gtest/gtest.h>

#include "foundation/protocol_form.h"
#include "net/socket_data_convertor.h"
#include "net/socket_data_convertor_pkg.h"

namespace {

std::vector<uint8_t> Hex(std::initializer_list<int> bytes) { return {bytes.begin(), bytes.end()}; }

SocketValueList Example() {
  return SocketValueList{int16_t(-2), "ok",
                         SocketValueList{SocketValueList{int32_t(1), 1.5f}, SocketValueList{int32_t(256), -2.0f}},
                         true};
}

TEST(WorkedExample, BothFormats) {
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw = {{{513, "S-U-[I-F]-B"}}};
  auto ws = SocketDataConvertor::DataToByte(513, Example());
  ASSERT_TRUE(ws);
  // Integers, lengths and counts are big-endian (513 is 00 00 02 01, -2 is FF FE), while floats
  // are little-endian (1.5f is 00 00 C0 3F). Text starts with a four-byte length and the repeated
  // group with a four-byte count.
  EXPECT_EQ(*ws, Hex({0x00, 0x00, 0x02, 0x01, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x6F, 0x6B, 0x00, 0x00, 0x00,
                      0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                      0x00, 0xC0, 0x01}));
  auto tcp = SocketDataConvertorPkg::DataToByte(513, Example());
  ASSERT_TRUE(tcp);
  EXPECT_EQ(tcp->size(), 37u);
  int p = 0;
  auto back = SocketDataConvertor::ByteToData(*ws, p);
  EXPECT_EQ(p, 513);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Example());
}

}  // namespace
