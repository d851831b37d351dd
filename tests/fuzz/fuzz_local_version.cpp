// The local "ver.txt" in the bundle folder (damaged or planted): any bytes read into the two paths
// without a failure, and the paths written back read the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "boot/boot_flow_readers.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const std::string path = (fuzz::RunFolder() / "ver.txt").string();
  fuzz::WriteFile(path, fuzz::Text(data, size));
  const std::optional<LocalVersion> v = ReadLocalVersion(path);
  if (!v) fuzz::Broken("an existing file read as missing");
  for (const std::string* line : {&v->hotfix, &v->asset})
    if (line->find_first_of("\r\n") != std::string::npos) fuzz::Broken("a path holds a line end");
  // What was read survives a rewrite, unless its first bytes would read as a byte-order mark.
  fuzz::WriteFile(path, LocalVersionText(*v));
  const std::optional<LocalVersion> again = ReadLocalVersion(path);
  if (!again) fuzz::Broken("the rewritten file read as missing");
  const unsigned char first = v->hotfix.empty() ? 'a' : static_cast<unsigned char>(v->hotfix[0]);
  if (first != 0 && first < 0xEF && (again->hotfix != v->hotfix || again->asset != v->asset))
    fuzz::Broken("the rewritten file reads otherwise");
  return 0;
}
