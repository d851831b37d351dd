// The device-id file from outside (a damaged or planted "sthqute"): any bytes either read as one
// record whose text is exactly the bytes behind its length, or fail with std::runtime_error. What
// reads writes back to a record that reads the same. Memory stays within the input's size (the
// fuzzer's malloc limit catches a length that is trusted).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/device_id_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  std::string text;
  try {
    text = DeviceIdFile::ReadRecord(in);
  } catch (const std::runtime_error&) {
    return 0;
  }
  size_t header = 0;
  while (header < size && (data[header] & 0x80)) ++header;
  ++header;  // the last length byte
  if (header > size || header > 5) std::abort();
  if (text.size() > size - header || bytes.compare(header, text.size(), text) != 0) std::abort();

  std::stringstream again;
  DeviceIdFile::WriteRecord(again, text);
  if (DeviceIdFile::ReadRecord(again) != text) std::abort();
  return 0;
}
