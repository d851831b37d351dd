// The CDN version file: any text either gives a package version of the form "v<digits>" (or none)
// and an asset version of digits (or none), or fails with std::runtime_error for a single line.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "boot/boot_flow_readers.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const std::string text(fuzz::Text(data, size));
  try {
    const CdnVersions v = ReadCdnFile(text);
    if (text.find('\n') == std::string::npos) fuzz::Broken("a single line was read");
    if (!v.verHotfix.empty() &&
        (v.verHotfix.size() < 2 || v.verHotfix[0] != 'v' || v.verHotfix.find_first_not_of("0123456789", 1) != std::string::npos))
      fuzz::Broken("the package version is not v<digits>");
    if (v.verAssets.find_first_not_of("0123456789") != std::string::npos) fuzz::Broken("the asset version is not digits");
  } catch (const std::runtime_error&) {
    if (text.find('\n') != std::string::npos) fuzz::Broken("a file of two lines was refused");
  }
  return 0;
}
