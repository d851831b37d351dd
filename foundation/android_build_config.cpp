/*
 * Fills the global AppConfig from the app's Java BuildConfig class, one static field at a time
 * over JNI, then derives the asset URL head from the asset type it has just read.
 */
#include "foundation/android_build_config.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/android/android.h"
#include "engine/core/console.h"
#include "foundation/app_config.h"
#include "foundation/path_join.h"
#include "foundation/string_tools.h"

namespace {

constexpr const char* kBuildConfigClass = "com.velmor.AI.lorvantiquel.BuildConfig";

// A decimal 32-bit integer with an optional sign, white space around it allowed; anything else
// (empty, other characters, out of range) is an error.
int32_t ParseChannel(const std::string& text) {
  const std::optional<int32_t> value = StringTools::ParseInt32(text);
  if (!value) throw std::invalid_argument("the CHANNEL \"" + text + "\" is not a decimal 32-bit integer");
  return *value;
}

}  // namespace

void ReadAndroidBuildConfig() {
  try {
    engine::AndroidJavaClass config(kBuildConfigClass);
    AppConfig::BUILD_TYPE = config.GetStatic<std::string>("BUILD_TYPE");
    AppConfig::FLAVOR = config.GetStatic<std::string>("FLAVOR");
    AppConfig::PACKAGE_VERSION_CODE = config.GetStatic<int32_t>("VERSION_CODE");
    AppConfig::APP_ASSETS_URL_HEAD = config.GetStatic<std::string>("APP_ASSETS_URL");
    AppConfig::APP_LOG_URL = config.GetStatic<std::string>("APP_LOG_URL");
    AppConfig::ASSET_TYPE = config.GetStatic<int32_t>("ASSET_TYPE");
    AppConfig::APP_VERSION = config.GetStatic<std::string>("VERSION_NAME");
    // CHANNEL is read as a string, unlike the two integer fields, so it has to be parsed. If
    // ParseChannel throws, the values above are already stored, while APP_CODE, ResouceType and
    // the folder choice below are skipped.
    AppConfig::CHANNEL_CODE = ParseChannel(config.GetStatic<std::string>("CHANNEL"));
    AppConfig::APP_CODE = config.GetStatic<std::string>("APP_ID");

    // The head is built in a local and stored last, because PathJoin still needs the URL as read.
    // Type 2 appends "epg_tevrak_hd" to it; a type such as 0 or 7 drops that URL and uses the LAN
    // root instead.
    std::string head;
    if (AppConfig::ASSET_TYPE == 1) head = PathJoin(AppConfig::APP_ASSETS_URL_HEAD, "epg_tevrak_hd_test");
    else if (AppConfig::ASSET_TYPE == 2) head = PathJoin(AppConfig::APP_ASSETS_URL_HEAD, "epg_tevrak_hd");
    else head = PathJoin(AppConfig::LanAssetRoot(), "tevrak/local/PoolABAssets");
    AppConfig::ResouceType = 2;
    AppConfig::APP_ASSETS_URL_HEAD = head;
  } catch (const std::exception& e) {
    engine::Debug::Log("Exception during BuildConfig:");
    engine::Debug::Log(e.what());
  }
}
