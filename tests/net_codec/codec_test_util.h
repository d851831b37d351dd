// Helpers shared by the codec tests: command forms for one test, and bytes written as hex text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/protocol_form.h"
#include "net/socket_value.h"

namespace codec_test {

// Replaces every command form by the given ones (and forgets the parsed ones).
inline void UseForms(std::initializer_list<std::pair<const int, std::string>> forms) {
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw.emplace(forms);
}

// "00 0a FF" -> {0x00, 0x0A, 0xFF}
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
  return out;
}

inline std::string HexText(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The worked example of the message formats: command 513, form S-U-[I-F]-B.
inline SocketValueList ExampleValues() {
  return SocketValueList{int16_t(-2), "ok",
                         SocketValueList{SocketValueList{int32_t(1), 1.5f}, SocketValueList{int32_t(256), -2.0f}},
                         true};
}
inline const char* kExampleWs =
    "00 00 02 01  FF FE  00 00 00 02 6F 6B  00 00 00 02  00 00 00 01 00 00 C0 3F  00 00 01 00 00 00 00 C0  01";
inline const char* kExampleTcp =
    "01 02 00 00  25 00 00 00  FE FF  02 00 00 00 6F 6B  02 00 00 00  01 00 00 00 00 00 C0 3F  "
    "00 01 00 00 00 00 00 C0  01";

}  // namespace codec_test
