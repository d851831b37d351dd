// Start-up loading of the configuration record and the asset URLs derived after a remote
// configuration.
#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/scene.h"
#include "foundation/android_build_config.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/file_manager.h"
#include "foundation/file_path_helper.h"
#include "foundation/log_utils.h"
#include "foundation/path_join.h"
#include "foundation/string_tools.h"

namespace {
void ResetUsageLogAddress() {
  DataLogManagerForCore::Ins()->ServerAdress = AppConfig::APP_LOG_URL + "/logServer/log/ai/" + AppConfig::PROJECT_NAME_LOG;
}

std::string TrimWhiteSpace(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}
}  // namespace

void AppConfig::Init() {
  // Steps 1 and 2: the Android build configuration (its failure path logs and keeps what was read).
  ReadAndroidBuildConfig();
  // Step 3: the local bundle folder.
  if (ResouceType == 2) {
    AB_PATH_HEAD = PathJoin({engine::Application::persistentDataPath(), "AssetBundles", "Android"});
  } else if (ResouceType == 1) {
    AB_PATH_HEAD = PathJoin({engine::Application::currentDirectory(), "AssetBundles", "Android"});
  } else {
    AB_PATH_HEAD = "";
  }
  // Step 4: the usage-log address.
  ResetUsageLogAddress();
  // Steps 5 and 6.
  ReadOutsideConfig();
  CheckLogLevel();
}

void AppConfig::ReadOutsideConfig() {
  const std::string path = Tools::FilePathHelper::GetLocalPath() + "/config/AppConfig.txt";
  if (!Tools::FileManager::IsFileExists(path)) {
    const std::string* seed = engine::Resources::LoadText("AppConfig");
    if (!seed) return;
    Tools::FileManager::SaveFile(path, *seed, false);
  }
  const std::string text = Tools::FileManager::ReadFileText(path, false);
  if (text.empty()) return;
  // Lines and tokens are looked at in place and only the first two tokens of a line are made: the
  // pieces past them are ignored, and a file of a hundred million spaces must not cost a hundred
  // million strings at every start.
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t feed = rest.find('\n');
    const std::string_view line = rest.substr(0, feed);
    rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    if (line.empty() || line.starts_with("--")) continue;
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;  // a single token
    const std::string_view value = line.substr(space + 1);
    CheckOutsideConfigValue(std::string(line.substr(0, space)), std::string(value.substr(0, value.find(' '))));
  }
}

void AppConfig::CheckOutsideConfigValue(const std::string& key, const std::string& value) {
  if (key.rfind("--", 0) == 0) return;
  if (key == "baseUrl") {
    testBaseUrl = value;
  } else if (key == "cdn") {
    testCND = StringTools::GetIntVal(value);
  } else if (key == "isDebug") {
    testDebug = StringTools::GetBoolVal(value);
  } else if (key == "logLevel") {
    testLogLevel = StringTools::GetIntVal(value);
  } else if (key == "channel") {
    CHANNEL_CODE = StringTools::GetIntVal(value);
  } else if (key == "userId") {
    UserID = TrimWhiteSpace(value);
  }
}

void AppConfig::CheckLogLevel() {
  int level;
  if (testLogLevel >= 1) {
    level = testLogLevel;
  } else {
    level = GetIsDebug() ? GetLogLevel() : mLogLevel::NONE;
  }
  LogUtils::SetLogLevel(level);
}

void AppConfig::UpdateAssetUrlByBackend() {
  engine::Debug::Log("ASSET_TYPE: " + std::to_string(ASSET_TYPE));
  engine::Debug::Log("ResouceType: " + std::to_string(ResouceType));
  engine::Debug::Log("APP_ID: " + APP_CODE);
  APP_ASSETS_URL = UrlJoin({APP_ASSETS_URL_HEAD, abPlatform});
  ResetUsageLogAddress();
}

void AppConfig::UpdateAssetsUrl() {
  engine::Debug::Log("ASSET_TYPE: " + std::to_string(ASSET_TYPE));
  engine::Debug::Log("APP_ID: " + APP_CODE);
  std::string folder;
  if (ASSET_TYPE == 2) {
    folder = "epg_tevrak_hd";
  } else if (ASSET_TYPE == 1) {
    folder = "epg_tevrak_hd_test";
  } else {
    APP_ASSETS_URL_HEAD = LanAssetRoot();
    folder = "tevrak/local/PoolABAssets";
  }
  APP_ASSETS_URL = UrlJoin({APP_ASSETS_URL_HEAD, folder, "Android"});
  ResetUsageLogAddress();
}
