#include "native/native_app_toolkit.h"

#include "engine/android/android.h"
#include "engine/core/console.h"

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::AndroidJNI;
using engine::Debug;

namespace {
// The running activity, as the engine's player class publishes it.
AndroidJavaObject CurrentActivity() {
  AndroidJavaClass player(AndroidJNI::kPlayerClass);
  return player.GetStatic<AndroidJavaObject>("currentActivity");
}
}  // namespace

bool NativeAppToolkit::IsAppInstalled(const std::string& param) {
  Debug::Log("Native------[IsAppInstalled]------ " + param);
  return IsAppInstalledOnAndroid(param);
}

bool NativeAppToolkit::IsAppInstalledOnAndroid(const std::string& packageName) {
  Debug::Log("Native------[IsAppInstalledOnAndroid]------ " + packageName);
  try {
    AndroidJavaObject packageManager = CurrentActivity().Call<AndroidJavaObject>("getPackageManager");
    // The package manager raises NameNotFoundException for a package that is not installed.
    packageManager.Call<AndroidJavaObject>("getPackageInfo", packageName, 0);
    return true;
  } catch (const std::exception& e) {
    Debug::Log(std::string("Native------[IsAppInstalledOnAndroid]---[Error]--- ") + e.what());
    return false;
  }
}

void NativeAppToolkit::OpenApp(const std::string& param) {
  Debug::Log("Native------[OpenApp]------ " + param);
  OpenAndroidApp(param);
}

void NativeAppToolkit::OpenAndroidApp(const std::string& packageName) {
  Debug::Log("Native------[OpenAndroidApp]------ " + packageName);
  try {
    AndroidJavaObject activity = CurrentActivity();
    AndroidJavaObject packageManager = activity.Call<AndroidJavaObject>("getPackageManager");
    AndroidJavaObject intent = packageManager.Call<AndroidJavaObject>("getLaunchIntentForPackage", packageName);
    if (intent) activity.Call<void>("startActivity", intent);
    else Debug::LogError("Native------[OpenAndroidApp]---无法获取应用启动 Intent--- " + packageName);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Native------[OpenAndroidApp]---启动应用失败:") + e.what() + "--- " + packageName);
  }
}
