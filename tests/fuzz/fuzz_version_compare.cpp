// Version texts from the backend and the version files: two versions (split at the first line feed)
// either compare or fail with std::invalid_argument; a version is never newer than itself, and of
// two different versions at most one is newer than the other.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "foundation/string_tools.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The comparison, or none when one of the texts is no version.
std::optional<bool> NeedUpdate(std::string_view remote, std::string_view local) {
  try {
    return StringTools::isNeedUpdata(remote, local);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::optional<bool> Newer(std::string_view a, std::string_view b) {
  try {
    return StringTools::CompareVer(a, b);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  const size_t cut = text.find('\n');
  const std::string_view a = text.substr(0, cut);
  const std::string_view b = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);

  if (!a.empty() && NeedUpdate(a, a).value_or(false)) fuzz::Broken("a version needs an update to itself");
  if (Newer(a, a).value_or(false)) fuzz::Broken("a version is newer than itself");
  if (!a.empty() && !b.empty() && NeedUpdate(a, b).value_or(false) && NeedUpdate(b, a).value_or(false)) {
    fuzz::Broken("each of two versions needs an update to the other");
  }
  if (Newer(a, b).value_or(false) && Newer(b, a).value_or(false)) fuzz::Broken("each of two versions is newer");
  return 0;
}
