// Whether an Android package is installed, and launching an installed one, through the package
// manager of the current activity (the engine player class's "currentActivity").
#pragma once

#include <string>

class NativeAppToolkit {
 public:
  NativeAppToolkit() = delete;

  static bool IsAppInstalled(const std::string& param);
  // False for a package that is not installed and for every failure (one log line).
  static bool IsAppInstalledOnAndroid(const std::string& packageName);
  static void OpenApp(const std::string& param);
  // Starts the package's launch intent; a missing intent or a failure is one error line.
  static void OpenAndroidApp(const std::string& packageName);
};
