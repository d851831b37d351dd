/*
 * Checks what the engine reports about its host against the same facts read straight from Linux
 * and the standard library, then how overrides, settings, the quit path and console capture
 * behave. Much of this state belongs to the whole process, so the tests that change it put it back
 * before they end: the overrides and the main loop through Engine::ResetForTests, the settings
 * through Settings::Reset.
 */
#include <gtest/gtest.h>

#include <sys/sysinfo.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/core/core.h"

using namespace engine;

namespace {

TEST(ApplicationInfo, ValuesComeFromTheSystem) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(Application::currentDirectory(), std::filesystem::current_path().string());
  EXPECT_EQ(SystemInfo::processorCount(), static_cast<int>(std::thread::hardware_concurrency()));
  struct sysinfo si {};
  ASSERT_EQ(sysinfo(&si), 0);
  // totalram counts units of mem_unit bytes, so the product is taken in 64 bits before the
  // division: 2147483648 units of 1 byte give 2048.
  EXPECT_EQ(SystemInfo::systemMemorySize(), static_cast<int>((unsigned long long)si.totalram * si.mem_unit / (1024 * 1024)));
  char host[256] = {};
  // The last byte is held back from gethostname and stays zero, so even a name cut short is
  // terminated.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(SystemInfo::deviceName(), host);
  EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux ", 0), 0u) << SystemInfo::operatingSystem();
  EXPECT_FALSE(SystemInfo::processorType().empty());
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_GT(Screen::width(), 0);
  EXPECT_GT(Screen::height(), 0);
  EXPECT_NE(Application::dataPath().find("quorvella_Data"), std::string::npos);
}

TEST(ApplicationInfo, OverridesForOtherPlatformsAndTests) {
  Application::OverridePlatform(RuntimePlatform::Android);
  Application::OverridePersistentDataPath("/data/user/0/app/files");
  SystemInfo::OverrideOperatingSystem("Android OS 9 / API-28");
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_EQ(Application::persistentDataPath(), "/data/user/0/app/files");
  EXPECT_EQ(SystemInfo::operatingSystem(), "Android OS 9 / API-28");
  // The reset brings the platform back, as the last check shows; the system text is cleared by its
  // own call.
  Engine::ResetForTests();
  SystemInfo::OverrideOperatingSystem(std::nullopt);
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
}

class Quitter : public Component {
 public:
  int frames = 0, quits = 0;
  void Update() override {
    // Quit is called from inside the third Update, so a count still at 3 after Run shows that no
    // further frame updated.
    if (++frames == 3) Application::Quit();
  }
  void OnApplicationQuit() override { ++quits; }
};

TEST(MainLoop, RunEndsAfterQuitWithTheQuitNotification) {
  Engine::ResetForTests();
  Application::set_targetFrameRate(1000);
  auto* q = GameObject::Create("q")->AddComponent<Quitter>();
  Engine::Run(100);
  EXPECT_EQ(q->frames, 3);
  EXPECT_EQ(q->quits, 1);
  Engine::ResetForTests();
}

TEST(SettingsFile, ReadAtStartUpAndOverridable) {
  EXPECT_FALSE(Settings::Get("backend_root").empty());
  EXPECT_THROW(Settings::Get("no_such_key"), std::runtime_error);
  EXPECT_EQ(Settings::GetOr("no_such_key", "x"), "x");
  Settings::Set("no_such_key", "y");
  EXPECT_EQ(Settings::Get("no_such_key"), "y");
  Settings::Reset();
  EXPECT_FALSE(Settings::Find("no_such_key"));
}

TEST(ConsoleCapture, LinesKeepTheirSeverityAndText) {
  Console::Capture cap;
  Debug::Log("a");
  Debug::LogWarning("b");
  Debug::LogError("c\nd");
  // A newline inside the text does not split the entry.
  EXPECT_EQ(cap.lines(), (std::vector<ConsoleLine>{{LogType::Log, "a"}, {LogType::Warning, "b"}, {LogType::Error, "c\nd"}}));
}

}  // namespace
