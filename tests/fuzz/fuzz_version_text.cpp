// The 16-line version text file from the asset server: any bytes either read into a record or fail
// with std::runtime_error (line 3, 4 or 14 missing or not an integer); never anything else.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "boot/boot_flow_readers.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const std::string bytes(fuzz::Text(data, size));
  try {
    const VersionText v = ReadVersionText(bytes);
    // Every text line is a part of the input without a line end.
    for (const std::string* line : {&v.channelName, &v.verAssets, &v.verHotfix, &v.assetsUrlHead, &v.serverUrl,
                                    &v.logUrl, &v.serviceUrl, &v.codeShitingbei}) {
      if (line->find_first_of("\r\n") != std::string::npos) fuzz::Broken("a line holds a line end");
      if (line->size() > size) fuzz::Broken("a line is longer than the file");
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
