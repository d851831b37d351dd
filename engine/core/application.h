// Application, screen and device information, read from the system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, LinuxEditor, WindowsEditor, OSXEditor };

const char* ToString(RuntimePlatform p);

class Application {
 public:
  static RuntimePlatform platform();
  // Folder for data kept across runs: QUORVELLA_DATA_DIR, else $XDG_DATA_HOME/Quorvella, else
  // ~/.local/share/Quorvella.
  static std::string persistentDataPath();
  // Folder that holds the application's own data: "<executable folder>/quorvella_Data".
  static std::string dataPath();
  static std::string currentDirectory();
  static int targetFrameRate();
  static void set_targetFrameRate(int fps);
  static bool isDebugBuild();
  static std::string version();
  // Asks the main loop to end after the current frame (the quit notifications run first).
  static void Quit();
  static bool quitRequested();

  // Overrides for tests and for the desktop stand-ins of other platforms.
  static void OverridePlatform(std::optional<RuntimePlatform> p);
  static void OverridePersistentDataPath(std::optional<std::string> path);
  static void OverrideDataPath(std::optional<std::string> path);

 private:
  friend class Engine;
  static void Reset();
};

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
 public:
  static int width();
  static int height();
  static int sleepTimeout();
  static void set_sleepTimeout(int value);
  // The window size (the desktop shell draws into a window of this size).
  static void SetResolution(int width, int height);
};

enum class DeviceType { Unknown, Handheld, Console, Desktop };

class SystemInfo {
 public:
  static std::string operatingSystem();
  static std::string deviceModel();
  static std::string deviceName();
  static DeviceType deviceType();
  static int systemMemorySize();  // MB
  static int processorCount();
  static std::string processorType();
  static int processorFrequency();  // MHz
  static std::string graphicsDeviceName();
  static int graphicsMemorySize();  // MB, 0 when the system does not tell
  static void OverrideOperatingSystem(std::optional<std::string> text);
};

}  // namespace engine
