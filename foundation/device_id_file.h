// The record format of the device-id file "sthqute": one length-prefixed string, the length in
// UTF-8 bytes as a 7-bit-group integer (lowest group first, the top bit set on every byte but the
// last), then the bytes themselves. Only the first record of a file is ever read.
//
//   std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
//   std::string id = DeviceIdFile::ReadRecord(f);   // throws std::runtime_error when damaged
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

class DeviceIdFile {
 public:
  // The first record of the stream. A length that claims more bytes than the stream holds, a
  // length of more than five groups, or a stream that ends inside the length throws
  // std::runtime_error; memory grows only with the bytes actually read.
  static std::string ReadRecord(std::istream& in);
  static void WriteRecord(std::ostream& out, std::string_view text);
};
