/*
 * Turns raw replies and files into plain records for the start-up steps. The platform reply is
 * read field by field from JSON; the version text is split into numbered lines, of which some must
 * be integers; the CDN file is searched by pattern in its first two lines. The local version file
 * is the one input that may be absent without an error, and LocalVersionText writes the form that
 * ReadLocalVersion reads back.
 */
#include "boot/boot_flow_readers.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/file_manager.h"
#include "foundation/json_text.h"
#include "foundation/string_tools.h"
#include "net/back_end_manager.h"

namespace {

// The lines of a text, each ended by LF, CR LF or CR (the last one may lack its end).
std::vector<std::string> SplitLines(const std::string& text) {
  // Blank lines count, since callers address lines by number: "a\r\n\nb" gives "a", "" and "b". A
  // break at the very end adds no further empty line.
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    // Skips the LF of a CR LF pair, which would otherwise end a second, empty line and shift the
    // later line numbers.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Line `n` (1-based) as an integer; throws when it is missing or not one.
int32_t IntegerLine(const std::vector<std::string>& lines, size_t n) {
  if (lines.size() < n) throw std::runtime_error("line " + std::to_string(n) + " is missing");
  std::optional<int32_t> value = StringTools::ParseInt32(lines[n - 1]);
  if (!value) throw std::runtime_error("line " + std::to_string(n) + " is not an integer");
  return *value;
}

}  // namespace

PlatformInfo ReadPlatformInfo(const nlohmann::ordered_json& jd) {
  if (!jd.is_object()) throw std::runtime_error("the reply is not an object");
  auto channel = jd.find("channelName");
  if (channel == jd.end() || channel->is_null()) throw std::runtime_error("the reply has no \"channelName\"");
  using B = BackEndManager;
  PlatformInfo info;
  // The channel is taken in its JSON text form, so a value that is not a string is accepted too.
  info.channelName = JsonTextForm(*channel);
  info.apkMinVersionCode = B::GetIntValue(jd, "apkMinVersionCode");
  info.apkLatestVersionCode = B::GetIntValue(jd, "apkLatestVersionCode");
  info.verAssets = B::GetStringValue(jd, "verAssets");
  info.verCode = B::GetStringValue(jd, "verCode");
  info.upgrade = B::GetStringValue(jd, "upgrade");
  info.urlServer = B::GetStringValue(jd, "urlServer");
  info.urlLog = B::GetStringValue(jd, "urlLog");
  info.urlService = B::GetStringValue(jd, "urlService");
  info.platformSign = B::GetIntValue(jd, "platformSign");
  info.gdTvNum = B::GetStringValue(jd, "gdTvNum");
  info.cdn = B::GetIntValue(jd, "cdn");
  info.abPlatform = B::GetStringValue(jd, "abPlatform");
  info.algorithmUrl = B::GetStringValue(jd, "algorithmUrl");
  return info;
}

VersionText ReadVersionText(const std::string& bytes) {
  // A UTF-8 byte-order mark is no part of line 1.
  const size_t start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  const std::vector<std::string> lines = SplitLines(bytes.substr(start));
  const auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  VersionText v;
  v.newestCode = IntegerLine(lines, 3);
  IntegerLine(lines, 4);
  v.systemPlatform = IntegerLine(lines, 14);
  v.channelName = line(1);
  v.verAssets = line(5);
  v.verHotfix = line(6);
  v.assetsUrlHead = line(7);
  v.serverUrl = line(8);
  v.logUrl = line(9);
  v.serviceUrl = line(10);
  v.codeShitingbei = line(16);
  return v;
}

CdnVersions ReadCdnFile(const std::string& text) {
  const size_t lf = text.find('\n');
  if (lf == std::string::npos) throw std::runtime_error("the CDN file has no second line");
  const size_t lf2 = text.find('\n', lf + 1);
  const std::string line1 = text.substr(0, lf);
  const std::string line2 = text.substr(lf + 1, lf2 == std::string::npos ? std::string::npos : lf2 - lf - 1);
  // The hotfix version keeps its "v" while the asset version is bare digits: "v12" and "345" for
  // the text above.
  return {StringTools::GetFirstMatch(line1, "v[0-9]+").value_or(""),
          StringTools::GetFirstMatch(line2, "[0-9]+").value_or("")};
}

std::optional<LocalVersion> ReadLocalVersion(const std::string& path) {
  // Something else at the file's name (a folder, say) is no missing file: it cannot be read.
  std::error_code ec;
  // The overload with an error code does not throw; a failed status yields a kind that is neither
  // of the two accepted below, and the code goes into the exception.
  const auto kind = std::filesystem::status(path, ec).type();
  if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular) {
    throw std::filesystem::filesystem_error("cannot read the file", path,
                                            ec ? ec : std::make_error_code(std::errc::is_a_directory));
  }
  std::optional<std::vector<std::string>> lines = Tools::FileManager::ReadAllLines(path);
  if (!lines) return std::nullopt;
  LocalVersion v;
  // A short file leaves the missing fields empty, and lines after the second are ignored.
  if (lines->size() > 0) v.hotfix = (*lines)[0];
  if (lines->size() > 1) v.asset = (*lines)[1];
  return v;
}

std::string LocalVersionText(const LocalVersion& v) { return v.hotfix + "\n" + v.asset + "\n"; }
