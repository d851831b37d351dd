// The CHANNEL text of the Android build configuration, read with the strict 32-bit integer reader
// behind it: any text either is a channel number or is none, and a number reads back from its own
// decimal text, with white space around it too.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/string_tools.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<int32_t> channel = StringTools::ParseInt32(fuzz::Text(data, size));
  if (!channel) return 0;
  if (StringTools::ParseInt32(std::to_string(*channel)) != channel) fuzz::Broken("a channel does not read back from its text");
  if (StringTools::ParseInt32(" " + std::to_string(*channel) + "\n") != channel) fuzz::Broken("white space changes a channel");
  return 0;
}
