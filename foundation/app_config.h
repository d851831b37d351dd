// The one process-wide configuration record: compiled defaults, overwritten by start-up loading,
// the outside configuration file and the remote configuration. Static data; no object is made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AppConfig {
 public:
  AppConfig() = delete;

  static std::string APP_NAME;
  static std::string APP_VERSION;
  static int32_t CHANNEL_CODE;
  static std::string APP_CODE;
  static int32_t PACKAGE_VERSION_CODE;
  static std::string ProjectNameForSevice;
  static std::string ICP_SERIES;
  static std::string APP_ASSETS_URL_HEAD;
  static std::string APP_ASSETS_URL;
  static std::string APP_API_USER_URL;
  static std::string APP_LOG_URL;
  static std::string APP_LOG_SERVICE_URL;
  static std::string APP_SERVICE_URL;
  static std::string APP_SERVER_URL;
  static std::optional<std::string> AB_PATH_HEAD;
  static std::string BUILD_TYPE;
  static int32_t ASSET_TYPE;
  static std::string FLAVOR;
  static int32_t SYSTEM_PLATFORM;
  static std::string APP_CHANNEL_NAME;
  static std::string CODE_SHITINGBEI;
  static std::string SessionID;
  static std::string UserID;
  static std::string RId;
  static int32_t CodeForHttpIOError;
  static std::string APP_ID_FOR_QUARNEL;
  static std::string PROJECT_NAME_LOG;
  static int32_t ResouceType;
  static std::string HotfixAbName;
  static std::string LanguagePath;
  static std::string AssetVersionFileLocal;
  static std::string AssetVersion;
  static std::string VersionLocalFile;
  static bool IsLocalScript;
  static std::string VerHotfix;
  static std::string VerAssets;
  static std::string abPlatform;
  static int32_t cdn;
  static int32_t appMinCode;
  static int32_t appMaxCode;
  static std::optional<std::string> testBaseUrl;
  static int32_t testCND;
  static int32_t logLevel;
  static std::optional<std::vector<uint8_t>> AppConfigBytes;

  static constexpr const char* APP_LORVANTIQUEL = "KQ001";
  static constexpr const char* APP_ZOBRANETHICURA = "KQ002";
  static constexpr const char* APP_PIRELMOSTAN = "KQ003";

  static bool GetIsDebug();
  static int GetLogLevel();
  static int GetCDN();
  static bool NeedBackend();
  static std::string PlatformName() { return "Android"; }
  static bool IsPlayVideo();
  static bool IsNewInputSystem();
  static std::string GUIDTO16();
  // The device id: the MAC text, else the id kept in the device-id file.
  static std::string UUID();

  // Start-up loading and the derived asset URLs.
  static void Init();
  static void UpdateAssetUrlByBackend();
  static void UpdateAssetsUrl();

  // Puts every field (private ones included) back to its compiled default; tests call it between
  // cases. Also makes a new session id.
  static void ResetToDefaults();

  // The three settings the default URLs are made from.
  static std::string BackendRoot();
  static std::string WebSocketHost();
  static std::string LanAssetRoot();

 private:
  friend struct AppConfigAccess;  // tests and the loading code read the private fields through it
  static void ReadOutsideConfig();
  static void CheckOutsideConfigValue(const std::string& key, const std::string& value);
  static void CheckLogLevel();

  static int32_t testLogLevel;
  static bool testDebug;
  static std::string uUID;


};

// Access to the private fields for the loading code and tests.
struct AppConfigAccess {
  static int32_t& testLogLevel() { return AppConfig::testLogLevel; }
  static bool& testDebug() { return AppConfig::testDebug; }
  static std::string& uUID() { return AppConfig::uUID; }
  static void ReadOutsideConfig() { AppConfig::ReadOutsideConfig(); }
  static void CheckOutsideConfigValue(const std::string& k, const std::string& v) { AppConfig::CheckOutsideConfigValue(k, v); }
  static void CheckLogLevel() { AppConfig::CheckLogLevel(); }
};
