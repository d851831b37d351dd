// The outside configuration file "AppConfig.txt" under the local data folder: any bytes are read
// without failing; the user id it sets is trimmed and no value it sets spans a line or a space; and
// the record holds what a plain reading of the file gives: every line split at every space, token 1
// applied as the key and token 2 as the value.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "foundation/app_config.h"
#include "foundation/file_manager.h"
#include "foundation/file_path_helper.h"
#include "foundation/string_tools.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == at) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

// The fields the file sets, read the plain way.
struct Expected {
  std::optional<std::string> baseUrl;
  std::optional<int32_t> cdn, logLevel, channel;
  std::optional<bool> debug;
  std::optional<std::string> userId;
};

Expected ReadPlainly(const std::string& text) {
  Expected e;
  for (const std::string& line : Split(text, '\n')) {
    if (line.empty() || line.starts_with("--")) continue;
    const std::vector<std::string> tokens = Split(line, ' ');
    if (tokens.size() < 2) continue;
    const std::string& key = tokens[0];
    const std::string& value = tokens[1];
    if (key == "baseUrl") e.baseUrl = value;
    if (key == "cdn") e.cdn = StringTools::GetIntVal(value);
    if (key == "isDebug") e.debug = StringTools::GetBoolVal(value);
    if (key == "logLevel") e.logLevel = StringTools::GetIntVal(value);
    if (key == "channel") e.channel = StringTools::GetIntVal(value);
    if (key == "userId") {
      const size_t b = value.find_first_not_of(" \t\r\n\v\f");
      e.userId = b == std::string::npos ? "" : value.substr(b, value.find_last_not_of(" \t\r\n\v\f") - b + 1);
    }
  }
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    fuzz::QuietConsole();
    engine::Application::OverrideDataPath((fuzz::RunFolder() / "Game" / "Game_Data").string());
    Tools::FilePathHelper::ResetLocalPath();
    return (fuzz::RunFolder() / "Game" / "LocalFile" / "config" / "AppConfig.txt").string();
  }();
  fuzz::WriteFile(file, fuzz::Text(data, size));
  AppConfig::ResetToDefaults();
  const Expected defaults{AppConfig::testBaseUrl, AppConfig::testCND, AppConfigAccess::testLogLevel(),
                          AppConfig::CHANNEL_CODE, AppConfigAccess::testDebug(), AppConfig::UserID};
  AppConfigAccess::ReadOutsideConfig();
  const std::string& user = AppConfig::UserID;
  if (!user.empty() && (std::isspace(static_cast<unsigned char>(user.front())) ||
                        std::isspace(static_cast<unsigned char>(user.back())))) {
    fuzz::Broken("the user id is not trimmed");
  }
  if (AppConfig::testBaseUrl && AppConfig::testBaseUrl->find_first_of(" \n") != std::string::npos) {
    fuzz::Broken("the base URL spans a space or a line");
  }
  const Expected e = ReadPlainly(Tools::FileManager::ReadFileText(file, false));
  if (AppConfig::testBaseUrl != (e.baseUrl ? e.baseUrl : defaults.baseUrl)) fuzz::Broken("baseUrl differs");
  if (AppConfig::testCND != e.cdn.value_or(*defaults.cdn)) fuzz::Broken("cdn differs");
  if (AppConfigAccess::testLogLevel() != e.logLevel.value_or(*defaults.logLevel)) fuzz::Broken("logLevel differs");
  if (AppConfig::CHANNEL_CODE != e.channel.value_or(*defaults.channel)) fuzz::Broken("channel differs");
  if (AppConfigAccess::testDebug() != e.debug.value_or(*defaults.debug)) fuzz::Broken("isDebug differs");
  if (AppConfig::UserID != e.userId.value_or(*defaults.userId)) fuzz::Broken("userId differs");
  (void)AppConfig::GetIsDebug();
  (void)AppConfig::GetLogLevel();
  (void)AppConfig::GetCDN();
  return 0;
}
