#include "foundation/android_build_config.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "engine/android/android.h"
#include "engine/core/console.h"
#include "foundation/app_config.h"

namespace {

constexpr const char* kBuildConfigClass = "com.velmor.AI.lorvantiquel.BuildConfig";

}  // namespace

int32_t ParseChannel(const std::string& text) {
  const char* ws = " \t\r\n\v\f";
  size_t b = text.find_first_not_of(ws);
  size_t e = text.find_last_not_of(ws);
  std::string t = b == std::string::npos ? "" : text.substr(b, e - b + 1);
  std::string_view digits = t;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  bool signOk = !(t.size() > digits.size() && !digits.empty() && digits[0] == '-');
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !signOk) {
    throw std::invalid_argument("the CHANNEL \"" + text + "\" is not a decimal 32-bit integer");
  }
  return value;
}

namespace {

// Joins with "/": inserted unless the left part ends with one; an empty right part leaves the
// left part; a right part beginning with "/" replaces it.
std::string JoinPath(const std::string& left, const std::string& right) {
  if (right.empty()) return left;
  if (right[0] == '/') return right;
  if (!left.empty() && left.back() == '/') return left + right;
  return left + "/" + right;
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
    AppConfig::CHANNEL_CODE = ParseChannel(config.GetStatic<std::string>("CHANNEL"));
    AppConfig::APP_CODE = config.GetStatic<std::string>("APP_ID");

    std::string head;
    if (AppConfig::ASSET_TYPE == 1) head = JoinPath(AppConfig::APP_ASSETS_URL_HEAD, "epg_tevrak_hd_test");
    else if (AppConfig::ASSET_TYPE == 2) head = JoinPath(AppConfig::APP_ASSETS_URL_HEAD, "epg_tevrak_hd");
    else head = JoinPath(AppConfig::LanAssetRoot(), "tevrak/local/PoolABAssets");
    AppConfig::ResouceType = 2;
    AppConfig::APP_ASSETS_URL_HEAD = head;
  } catch (const std::exception& e) {
    engine::Debug::Log("Exception during BuildConfig:");
    engine::Debug::Log(e.what());
  }
}
