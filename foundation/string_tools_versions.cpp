// Dotted-version comparison of StringTools.
#include "foundation/string_tools.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/text_scan.h"

namespace {
// A part past the end counts as 0, which makes "1.2" equal to "1.2.0" in isNeedUpdata.
int32_t VersionPart(const std::vector<std::string>& parts, size_t i, std::string_view whole) {
  if (i >= parts.size()) return 0;
  auto v = StringTools::ParseInt32(parts[i]);
  if (!v) {
    throw std::invalid_argument("version part \"" + parts[i] + "\" of \"" + std::string(whole) +
                                "\" is not a decimal integer");
  }
  return *v;
}
}  // namespace

// Compares numerically from the left, so "1.10" is newer than "1.9". The first difference decides,
// and parts after it are not parsed, so a malformed one there does not throw.
bool StringTools::isNeedUpdata(std::string_view remoteVersion, std::string_view localVersion) {
  if (localVersion.empty()) return true;
  auto remote = text_scan::SplitAt(remoteVersion, ".");
  auto local = text_scan::SplitAt(localVersion, ".");
  const size_t n = std::max(remote.size(), local.size());
  for (size_t i = 0; i < n; ++i) {
    int32_t r = VersionPart(remote, i, remoteVersion);
    int32_t l = VersionPart(local, i, localVersion);
    if (r > l) return true;
    if (l > r) return false;
  }
  return false;
}

// Unlike isNeedUpdata, it does not pad a shorter version2: when all shared parts are equal,
// "1.2.0" against "1.2" is true, while "1.2" against "1.2.0" is false.
bool StringTools::CompareVer(std::string_view version1, std::string_view version2) {
  auto v1 = text_scan::SplitAt(version1, ".");
  auto v2 = text_scan::SplitAt(version2, ".");
  for (size_t i = 0; i < v1.size(); ++i) {
    if (i >= v2.size()) return true;
    int32_t a = VersionPart(v1, i, version1);
    int32_t b = VersionPart(v2, i, version2);
    if (a > b) return true;
    if (b > a) return false;
  }
  return false;
}
