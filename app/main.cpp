// The shell executable: boots the engine with the boot scene and runs the main loop.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/core/core.h"
#include "foundation/android_paths.h"
#include "foundation/app_config.h"
#include "foundation/components.h"

namespace {

void PrintConfiguration() {
  auto text = [](const std::optional<std::string>& s) { return s ? *s : std::string("null"); };
  std::cout << "APP_NAME: " << AppConfig::APP_NAME << "\n"
            << "APP_VERSION: " << AppConfig::APP_VERSION << "\n"
            << "CHANNEL_CODE: " << AppConfig::CHANNEL_CODE << "\n"
            << "APP_CODE: " << AppConfig::APP_CODE << "\n"
            << "PACKAGE_VERSION_CODE: " << AppConfig::PACKAGE_VERSION_CODE << "\n"
            << "ProjectNameForSevice: " << AppConfig::ProjectNameForSevice << "\n"
            << "ICP_SERIES: " << AppConfig::ICP_SERIES << "\n"
            << "APP_ASSETS_URL_HEAD: " << AppConfig::APP_ASSETS_URL_HEAD << "\n"
            << "APP_ASSETS_URL: " << AppConfig::APP_ASSETS_URL << "\n"
            << "APP_API_USER_URL: " << AppConfig::APP_API_USER_URL << "\n"
            << "APP_LOG_URL: " << AppConfig::APP_LOG_URL << "\n"
            << "APP_LOG_SERVICE_URL: " << AppConfig::APP_LOG_SERVICE_URL << "\n"
            << "APP_SERVICE_URL: " << AppConfig::APP_SERVICE_URL << "\n"
            << "APP_SERVER_URL: " << AppConfig::APP_SERVER_URL << "\n"
            << "AB_PATH_HEAD: " << text(AppConfig::AB_PATH_HEAD) << "\n"
            << "BUILD_TYPE: " << AppConfig::BUILD_TYPE << "\n"
            << "ASSET_TYPE: " << AppConfig::ASSET_TYPE << "\n"
            << "FLAVOR: " << AppConfig::FLAVOR << "\n"
            << "SYSTEM_PLATFORM: " << AppConfig::SYSTEM_PLATFORM << "\n"
            << "APP_CHANNEL_NAME: " << AppConfig::APP_CHANNEL_NAME << "\n"
            << "CODE_SHITINGBEI: " << AppConfig::CODE_SHITINGBEI << "\n"
            << "SessionID: " << AppConfig::SessionID << "\n"
            << "UserID: " << AppConfig::UserID << "\n"
            << "RId: " << AppConfig::RId << "\n"
            << "CodeForHttpIOError: " << AppConfig::CodeForHttpIOError << "\n"
            << "PROJECT_NAME_LOG: " << AppConfig::PROJECT_NAME_LOG << "\n"
            << "ResouceType: " << AppConfig::ResouceType << "\n"
            << "HotfixAbName: " << AppConfig::HotfixAbName << "\n"
            << "LanguagePath: " << AppConfig::LanguagePath << "\n"
            << "AssetVersionFileLocal: " << AppConfig::AssetVersionFileLocal << "\n"
            << "AssetVersion: " << AppConfig::AssetVersion << "\n"
            << "VersionLocalFile: " << AppConfig::VersionLocalFile << "\n"
            << "IsLocalScript: " << (AppConfig::IsLocalScript ? "True" : "False") << "\n"
            << "VerHotfix: " << AppConfig::VerHotfix << "\n"
            << "VerAssets: " << AppConfig::VerAssets << "\n"
            << "abPlatform: " << AppConfig::abPlatform << "\n"
            << "cdn: " << AppConfig::cdn << "\n"
            << "appMinCode: " << AppConfig::appMinCode << "\n"
            << "appMaxCode: " << AppConfig::appMaxCode << "\n"
            << "testBaseUrl: " << text(AppConfig::testBaseUrl) << "\n"
            << "testCND: " << AppConfig::testCND << "\n"
            << "logLevel: " << AppConfig::logLevel << "\n"
            << "GetIsDebug: " << (AppConfig::GetIsDebug() ? "True" : "False") << "\n"
            << "GetLogLevel: " << AppConfig::GetLogLevel() << "\n"
            << "GetCDN: " << AppConfig::GetCDN() << "\n"
            << "NeedBackend: " << (AppConfig::NeedBackend() ? "True" : "False") << "\n"
            << "PlatformName: " << AppConfig::PlatformName() << std::endl;
  // The analytics key is a secret: never printed.
}

// The boot scene: the launcher object with its logo child.
void BuildBootScene() {
  engine::GameObject* launcher = engine::GameObject::Create("Launcher");
  engine::GameObject::Create("UI_LOGO", launcher->transform());
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << "usage: quorvella [--frames N]\n";
      return 0;
    }
  }
  try {
    RegisterFoundationComponentTypes();
    InstallAndroidPathFallback();
    AppConfig::Init();
    engine::SceneManager::RegisterScene("Boot", BuildBootScene);
    engine::SceneManager::LoadScene("Boot");
    engine::Engine::Run(frames);
    PrintConfiguration();
    engine::Engine::NotifyQuit();
  } catch (const std::exception& e) {
    std::cerr << "quorvella: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
