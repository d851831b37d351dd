// Installed-app checks and launches through the current activity's package manager.
#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "native/native_app_toolkit.h"
#include "tests/native_android/android_part.h"

using engine::Console;
using engine::ConsoleLine;
using engine::LogType;

namespace {

class AppToolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    AndroidPart::Reset();
    AndroidPart::InstallActivity("main");
    AndroidPart::Recorder().CallStatic<void>("installPackage", "com.example.game", true);
    AndroidPart::Recorder().CallStatic<void>("installPackage", "com.example.service", false);
  }
};

TEST_F(AppToolkit, InstalledCheck) {
  struct Case {
    std::string package;
    bool installed;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"com.example.game", true,
       {"Native------[IsAppInstalled]------ com.example.game", "Native------[IsAppInstalledOnAndroid]------ com.example.game"}},
      // Installed without a launcher entry still counts as installed.
      {"com.example.service", true,
       {"Native------[IsAppInstalled]------ com.example.service",
        "Native------[IsAppInstalledOnAndroid]------ com.example.service"}},
      {"com.example.none", false,
       {"Native------[IsAppInstalled]------ com.example.none", "Native------[IsAppInstalledOnAndroid]------ com.example.none",
        "Native------[IsAppInstalledOnAndroid]---[Error]--- "
        "android.content.pm.PackageManager$NameNotFoundException: com.example.none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    Console::Capture console;
    EXPECT_EQ(NativeAppToolkit::IsAppInstalled(c.package), c.installed);
    EXPECT_EQ(console.texts(LogType::Log), c.lines);
    EXPECT_TRUE(console.texts(LogType::Error).empty());
  }
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"getPackageInfo(\"com.example.game\", 0)",
                                                             "getPackageInfo(\"com.example.service\", 0)",
                                                             "getPackageInfo(\"com.example.none\", 0)"}));
}

TEST_F(AppToolkit, Launch) {
  struct Case {
    std::string package;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"com.example.game",
       {"getLaunchIntentForPackage(\"com.example.game\")", "startActivity(Intent(android.intent.action.MAIN, com.example.game))"},
       {}},
      {"com.example.service", {"getLaunchIntentForPackage(\"com.example.service\")"},
       {"Native------[OpenAndroidApp]---无法获取应用启动 Intent--- com.example.service"}},
      {"com.example.none", {"getLaunchIntentForPackage(\"com.example.none\")"},
       {"Native------[OpenAndroidApp]---无法获取应用启动 Intent--- com.example.none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    AndroidPart::ClearCalls();
    Console::Capture console;
    NativeAppToolkit::OpenApp(c.package);
    EXPECT_EQ(console.texts(LogType::Log), (std::vector<std::string>{"Native------[OpenApp]------ " + c.package,
                                                                     "Native------[OpenAndroidApp]------ " + c.package}));
    EXPECT_EQ(console.texts(LogType::Error), c.errors);
    EXPECT_EQ(AndroidPart::Calls(), c.calls);
  }
}

TEST_F(AppToolkit, ALaunchThatFailsIsOneErrorLine) {
  AndroidPart::FailOn("startActivity", "activity not found");
  Console::Capture console;
  NativeAppToolkit::OpenAndroidApp("com.example.game");
  EXPECT_EQ(console.texts(LogType::Error),
            (std::vector<std::string>{"Native------[OpenAndroidApp]---启动应用失败:java.lang.IllegalStateException: "
                                      "activity not found--- com.example.game"}));
}

TEST_F(AppToolkit, WithoutACurrentActivityNothingIsInstalledOrStarted) {
  AndroidPart::Reset();  // no current activity
  Console::Capture console;
  EXPECT_FALSE(NativeAppToolkit::IsAppInstalledOnAndroid("com.example.game"));
  NativeAppToolkit::OpenAndroidApp("com.example.game");
  auto log = console.texts(LogType::Log);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].rfind("Native------[IsAppInstalledOnAndroid]---[Error]--- java.lang.NullPointerException", 0), 0u);
  auto errors = console.texts(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Native------[OpenAndroidApp]---启动应用失败:java.lang.NullPointerException", 0), 0u);
  EXPECT_TRUE(AndroidPart::Calls().empty());
}

}  // namespace
