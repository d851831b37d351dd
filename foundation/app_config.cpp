#include "foundation/app_config.h"

#include <chrono>
#include <ctime>
#include <random>

#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "engine/core/application.h"

// Defaults are assigned by ResetToDefaults during static initialisation below.
std::string AppConfig::APP_NAME;
std::string AppConfig::APP_VERSION;
int32_t AppConfig::CHANNEL_CODE;
std::string AppConfig::APP_CODE;
int32_t AppConfig::PACKAGE_VERSION_CODE;
std::string AppConfig::ProjectNameForSevice;
std::string AppConfig::ICP_SERIES;
std::string AppConfig::APP_ASSETS_URL_HEAD;
std::string AppConfig::APP_ASSETS_URL;
std::string AppConfig::APP_API_USER_URL;
std::string AppConfig::APP_LOG_URL;
std::string AppConfig::APP_LOG_SERVICE_URL;
std::string AppConfig::APP_SERVICE_URL;
std::string AppConfig::APP_SERVER_URL;
std::optional<std::string> AppConfig::AB_PATH_HEAD;
std::string AppConfig::BUILD_TYPE;
int32_t AppConfig::ASSET_TYPE;
std::string AppConfig::FLAVOR;
int32_t AppConfig::SYSTEM_PLATFORM;
std::string AppConfig::APP_CHANNEL_NAME;
std::string AppConfig::CODE_SHITINGBEI;
std::string AppConfig::SessionID;
std::string AppConfig::UserID;
std::string AppConfig::RId;
int32_t AppConfig::CodeForHttpIOError;
std::string AppConfig::APP_ID_FOR_QUARNEL;
std::string AppConfig::PROJECT_NAME_LOG;
int32_t AppConfig::ResouceType;
std::string AppConfig::HotfixAbName;
std::string AppConfig::LanguagePath;
std::string AppConfig::AssetVersionFileLocal;
std::string AppConfig::AssetVersion;
std::string AppConfig::VersionLocalFile;
bool AppConfig::IsLocalScript;
std::string AppConfig::VerHotfix;
std::string AppConfig::VerAssets;
std::string AppConfig::abPlatform;
int32_t AppConfig::cdn;
int32_t AppConfig::appMinCode;
int32_t AppConfig::appMaxCode;
std::optional<std::string> AppConfig::testBaseUrl;
int32_t AppConfig::testCND;
int32_t AppConfig::logLevel;
std::optional<std::vector<uint8_t>> AppConfig::AppConfigBytes;
int32_t AppConfig::testLogLevel;
bool AppConfig::testDebug;
std::string AppConfig::uUID;

std::string AppConfig::BackendRoot() { return engine::Settings::Get("backend_root"); }
std::string AppConfig::WebSocketHost() { return engine::Settings::Get("websocket_host"); }
std::string AppConfig::LanAssetRoot() { return engine::Settings::Get("lan_asset_root"); }

void AppConfig::ResetToDefaults() {
  const std::string backend = BackendRoot();
  const std::string lan = LanAssetRoot();
  APP_NAME = "Quorvella";
  APP_VERSION = "1.0.0";
  CHANNEL_CODE = 1000;
  APP_CODE = "KQ003";
  PACKAGE_VERSION_CODE = 140;
  ProjectNameForSevice = "tevrak";
  ICP_SERIES = engine::Settings::Get("registration_line");
  APP_ASSETS_URL_HEAD = lan + "/tevrak/local/PoolABAssets";
  APP_ASSETS_URL = lan;
  APP_API_USER_URL = backend;
  APP_LOG_URL = backend;
  APP_LOG_SERVICE_URL = backend + "/logServer/log/point";
  APP_SERVICE_URL = backend;
  APP_SERVER_URL = "ws://" + WebSocketHost() + "/ai_server_test/ws/connect";
  AB_PATH_HEAD.reset();
  BUILD_TYPE = "debug";
  ASSET_TYPE = 0;
  FLAVOR = "devonline";
  SYSTEM_PLATFORM = 1;
  APP_CHANNEL_NAME = "";
  CODE_SHITINGBEI = "";
  SessionID = GUIDTO16();
  UserID = "";
  RId = "";
  CodeForHttpIOError = -44444444;
  APP_ID_FOR_QUARNEL = engine::Settings::Get("analytics_app_key");
  PROJECT_NAME_LOG = "pirelmostan";
  ResouceType = 0;
  HotfixAbName = "hotfix/hotfix";
  LanguagePath = "CN";
  AssetVersionFileLocal = "verAssets.txt";
  AssetVersion = "";
  VersionLocalFile = "ver.txt";
  IsLocalScript = false;
  VerHotfix = "";
  VerAssets = "";
  abPlatform = "";
  cdn = 0;
  appMinCode = 0;
  appMaxCode = 0;
  testBaseUrl.reset();
  testCND = 0;
  logLevel = 4;
  AppConfigBytes.reset();
  testLogLevel = -1;
  testDebug = false;
  uUID = "";

}

// The record holds its defaults from the start: this runs during static initialisation.
namespace {
[[maybe_unused]] const bool g_defaults = [] {
  try {
    AppConfig::ResetToDefaults();
  } catch (const std::exception&) {
    // Without a sound settings file the URL fields stay empty and every later read of a setting
    // throws, naming the file or the key. The executable checks the settings file before anything
    // else and stops with that one line, so nothing is logged here.
  }
  return true;
}();
}  // namespace

bool AppConfig::GetIsDebug() { return testDebug || BUILD_TYPE == "debug"; }

int AppConfig::GetLogLevel() { return testLogLevel >= 0 ? testLogLevel : logLevel; }

int AppConfig::GetCDN() { return testCND >= 1 ? testCND : cdn; }

bool AppConfig::NeedBackend() { return PACKAGE_VERSION_CODE >= 120; }

namespace {
// The character the two device switches test: the leading digit of the Android version in
// "Android OS 9 / API-28 ...". A description too short to have one gives no character.
char SwitchCharacter() {
  std::string os = engine::SystemInfo::operatingSystem();
  engine::Debug::Log("operatingSystem: " + os);
  return os.size() > 11 ? os[11] : '\0';
}
}  // namespace

bool AppConfig::IsNewInputSystem() {
  if (CHANNEL_CODE != 102) return true;
  return SwitchCharacter() != '9';
}

bool AppConfig::IsPlayVideo() {
  if (CHANNEL_CODE != 102) return true;
  char c = SwitchCharacter();
  return !(c == '3' || c == '4' || c == '5');
}

std::string AppConfig::GUIDTO16() {
  static thread_local std::mt19937_64 rng{std::random_device{}() ^
                                          static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  uint8_t bytes[16];
  for (int i = 0; i < 16; i += 8) {
    uint64_t r = rng();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  // A version-4 GUID: the version and variant bits in their places of the byte layout.
  bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  uint64_t product = 1;  // signed 64-bit arithmetic with wrap-around, done unsigned
  for (uint8_t b : bytes) product *= static_cast<uint64_t>(b) + 1;
  // Local time in ticks: 100 ns units since 0001-01-01 00:00:00 local.
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const int64_t offsetSeconds = local.tm_gmtoff;
  const int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  const int64_t epochTicks = 621355968000000000LL;  // 1970-01-01 in ticks
  const uint64_t ticks = static_cast<uint64_t>(epochTicks + unixTicks + offsetSeconds * 10000000LL);
  uint64_t result = product - ticks;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(result));
  return buf;
}
