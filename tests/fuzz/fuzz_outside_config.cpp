// The outside configuration file "AppConfig.txt" under the local data folder: any bytes are read
// without failing; the user id it sets is trimmed and no value it sets spans a line or a space.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/application.h"
#include "foundation/app_config.h"
#include "foundation/file_path_helper.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    fuzz::QuietConsole();
    engine::Application::OverrideDataPath((fuzz::RunFolder() / "Game" / "Game_Data").string());
    Tools::FilePathHelper::ResetLocalPath();
    return (fuzz::RunFolder() / "Game" / "LocalFile" / "config" / "AppConfig.txt").string();
  }();
  fuzz::WriteFile(file, fuzz::Text(data, size));
  AppConfig::ResetToDefaults();
  AppConfigAccess::ReadOutsideConfig();
  const std::string& user = AppConfig::UserID;
  if (!user.empty() && (std::isspace(static_cast<unsigned char>(user.front())) ||
                        std::isspace(static_cast<unsigned char>(user.back())))) {
    fuzz::Broken("the user id is not trimmed");
  }
  if (AppConfig::testBaseUrl && AppConfig::testBaseUrl->find_first_of(" \n") != std::string::npos) {
    fuzz::Broken("the base URL spans a space or a line");
  }
  (void)AppConfig::GetIsDebug();
  (void)AppConfig::GetLogLevel();
  (void)AppConfig::GetCDN();
  return 0;
}
