// The shell executable: boots the engine with the boot scene and runs the main loop.
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/map_editor_mode.h"
#include "app/android_stand_in.h"
#include "app/remote_keys.h"
#include "app/settings_check.h"
#include "boot/boot_scene.h"
#include "boot/boot_templates.h"
#include "engine/core/core.h"
#include "engine/render/snapshot_display.h"
#include "engine/render/window_display.h"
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

const char kUsage[] =
    "usage: quorvella [--frames N] [--snapshot DIR] [--keys LIST] [--map-editor SONG] [--help]\n"
    "Boots the shell: the logo, the remote configuration, the privacy agreement and the package\n"
    "check, then the hot-update logic; at exit it prints the configuration record.\n"
    "With a display (DISPLAY or WAYLAND_DISPLAY set) and no --snapshot it draws into a window: the\n"
    "arrow keys, Return, Escape, Backspace and Home act as the remote, the mouse as the pointer.\n"
    "\n"
    "  --frames N      run N engine frames (a whole number from 1 to 1000000000), then quit;\n"
    "                  default 1, or until the window is closed when there is one\n"
    "  --snapshot DIR  draw without a window and write DIR/frame-NNNNNN.png each time the\n"
    "                  picture changes, and DIR/last.png at exit (DIR is made if missing)\n"
    "  --map-editor SONG  open the map editor on SONG (a WAV, FLAC or Ogg file) instead of\n"
    "                  booting the shell; with --snapshot it draws headless (default 3 frames)\n"
    "  --keys LIST     press remote keys at given engine times, for a run without a person at the\n"
    "                  remote: NAME@SECONDS separated by commas, e.g. OK@6,DOWN@7.5; names OK,\n"
    "                  BACK, UP, DOWN, LEFT, RIGHT, HOME, MENU\n"
    "  --help          print this text and exit\n"
    "\n"
    "environment:\n"
    "  QUORVELLA_SETTINGS  the settings file to use (it must exist); default: quorvella.settings\n"
    "                      beside the program or in one of the three folders above it\n"
    "  QUORVELLA_DATA_DIR  the folder for persistent data; default: ~/.local/share/Quorvella\n"
    "  QUORVELLA_JVM_CLASSPATH  the embedded Java VM's class path (else the setting jvm_class_path);\n"
    "                      with the stand-in Android part on it, its quit ends the run\n";

// The one line that says why the program stops. Control characters of an argument or a path it
// quotes are shown escaped, so that a line feed among them neither breaks the line nor forges another.
void PrintProblem(const std::string& problem) {
  std::string line = "quorvella: ";
  for (char c : problem) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      line += "\\x";
      line += "0123456789abcdef"[b >> 4];
      line += "0123456789abcdef"[b & 15];
    } else {
      line += c;
    }
  }
  std::cerr << line << std::endl;
}

// What the program prints is its result: output that could not be written (a full disk, a closed
// pipe) fails the run instead of ending it as a success.
bool StdoutWritten() {
  if (std::cout) return true;
  PrintProblem("cannot write the output");
  return false;
}

struct Options {
  std::optional<int> frames;
  std::optional<std::string> snapshotDir;
  std::optional<std::string> mapEditorSong;
  std::vector<RemoteKeyPress> keys;
  bool help = false;
};

// The command line, or the line that says what is wrong with it.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--frames") {
      if (i + 1 >= argc) return std::string("--frames needs a number of frames");
      const std::string value = argv[++i];
      int n = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 1000000000) {
        return "--frames takes a whole number from 1 to 1000000000, not '" + value + "'";
      }
      options.frames = n;
    } else if (arg == "--snapshot") {
      if (i + 1 >= argc) return std::string("--snapshot needs a folder");
      const std::string value = argv[++i];
      if (value.empty()) return std::string("--snapshot takes a folder, not ''");
      options.snapshotDir = value;
    } else if (arg == "--map-editor") {
      if (i + 1 >= argc) return std::string("--map-editor needs a song file");
      const std::string value = argv[++i];
      if (value.empty()) return std::string("--map-editor takes a song file, not ''");
      options.mapEditorSong = value;
    } else if (arg == "--keys") {
      if (i + 1 >= argc) return std::string("--keys needs a list of key presses");
      auto parsed = ParseRemoteKeys(argv[++i]);
      if (auto* problem = std::get_if<std::string>(&parsed)) return "--keys: " + *problem;
      options.keys = std::get<std::vector<RemoteKeyPress>>(std::move(parsed));
    } else {
      return "unknown option '" + arg + "' (see --help)";
    }
  }
  return std::nullopt;
}

// Where the picture goes: PNG snapshots when asked for, else a window when there is a display to
// open one on, else nowhere (nothing is drawn).
std::unique_ptr<engine::Display> OpenDisplay(const Options& options) {
  if (options.snapshotDir) return std::make_unique<engine::SnapshotDisplay>(*options.snapshotDir);
  if (!engine::WindowDisplay::Available()) return nullptr;
  try {
    return std::make_unique<engine::WindowDisplay>("Quorvella");
  } catch (const std::exception& e) {
    std::cerr << "quorvella: " << e.what() << "; running without a window" << std::endl;
    return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto problem = ParseOptions(argc, argv, options)) {
    PrintProblem(*problem);
    return 2;
  }
  if (options.help) {
    std::cout << kUsage << std::flush;
    return StdoutWritten() ? 0 : 1;
  }
  // Before anything reads a setting: a missing, damaged or incomplete settings file stops here.
  if (auto problem = CheckSettings()) {
    PrintProblem(*problem);
    return 1;
  }
  if (options.mapEditorSong) {
    return RunMapEditor(*options.mapEditorSong, [&] { return OpenDisplay(options); }, !options.snapshotDir,
                        options.frames, PrintProblem);
  }
  try {
    RegisterFoundationComponentTypes();
    InstallAndroidPathFallback();
    // Before the boot reads the Android build configuration.
    if (std::string why = StartAndroidStandIn(); !why.empty())
      engine::Debug::Log("no Android part (" + why + "); the bridges take their failure paths");
    RegisterBootTemplates();
    ScheduleRemoteKeys(std::move(options.keys));
    engine::SceneManager::RegisterScene("Boot", BuildBootScene);
    engine::SceneManager::LoadScene("Boot");
    std::unique_ptr<engine::Display> display = OpenDisplay(options);
    if (display) display->Attach();
    const bool window = display && !options.snapshotDir;
    // A window runs until it is closed unless a number of frames is given.
    engine::Engine::Run(options.frames.value_or(window ? 0 : 1));
    PrintConfiguration();
    if (display) display->Finish();
    // A quit asked for during the run has been announced by the main loop already.
    if (!engine::Application::quitRequested()) engine::Engine::NotifyQuit();
    engine::Engine::Shutdown();
    if (!StdoutWritten()) return 1;
  } catch (const std::exception& e) {
    PrintProblem(e.what());
    return 1;
  }
  return 0;
}
