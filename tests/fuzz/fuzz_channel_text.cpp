// The CHANNEL text of the Android build configuration: any text either is a channel number or fails
// with std::invalid_argument; a number reads back from its own decimal text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/android_build_config.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t channel = 0;
  try {
    channel = ParseChannel(std::string(fuzz::Text(data, size)));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (ParseChannel(std::to_string(channel)) != channel) fuzz::Broken("a channel does not read back from its text");
  return 0;
}
