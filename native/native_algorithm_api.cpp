#include "native/native_algorithm_api.h"

#include "engine/core/application.h"
#include "foundation/app_config.h"
#include "native/activity_bridge.h"

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::Debug;
using native_bridge::BoolText;
using native_bridge::Guarded;

std::optional<AndroidJavaClass> NativeAlgorithmAPI::Jc;
std::string NativeAlgorithmAPI::ActivityName = native_bridge::kActivityClass;
AndroidJavaObject NativeAlgorithmAPI::overrideActivity;

void NativeAlgorithmAPI::Bind() { native_bridge::BindActivity(Jc, ActivityName, overrideActivity); }

void NativeAlgorithmAPI::SetAlgorithmUpateUrl(const std::string& url) {
  Bind();
  overrideActivity.Call<void>("SetAlgorithmUpateUrlAndroid", url);
}

void NativeAlgorithmAPI::ShowSystemTips(const std::string& msg) {
  Guarded("Exception during ShowSystemTips:", [&] {
    Bind();
    Debug::Log("Native ShowSystemTips: msg " + msg);
    AndroidJavaClass toastClass("android.widget.Toast");
    AndroidJavaObject context = overrideActivity.Call<AndroidJavaObject>("getApplicationContext");
    // Runs on the UI thread, after this call has returned as a rule; it reads only what was
    // captured here.
    engine::AndroidJavaProxy::RunOnUiThread(overrideActivity, [msg, toastClass, context] {
      AndroidJavaObject text = AndroidJavaObject::NewString(msg);
      int length = toastClass.GetStatic<int32_t>("LENGTH_SHORT");
      toastClass.CallStatic<AndroidJavaObject>("makeText", context, text, length).Call<void>("show");
    });
  });
}

int NativeAlgorithmAPI::CheckDevice() {
  return Guarded("Exception during CheckDeviceAndroid", 0, [] {
    Bind();
    int r = overrideActivity.Call<int32_t>("CheckDeviceAndroid", engine::SystemInfo::deviceModel(),
                                           engine::SystemInfo::graphicsDeviceName());
    Debug::Log("Native CheckDeviceAndroid:" + std::to_string(r));
    return r;
  });
}

void NativeAlgorithmAPI::SetUploadImageAndroid(const std::string& path, const std::string& timeStamp,
                                               const std::string& busCode) {
  Guarded("Exception during SetUploadImageAndroid", [&] {
    Bind();
    overrideActivity.Call<void>("SetUploadImageAndroid", path, timeStamp, busCode);
    Debug::Log("Native SetUploadImageAndroid");
  });
}

void NativeAlgorithmAPI::JumpAppFromMarket(const std::string& path, int channel, int platform) {
  Debug::Log("Native------[JumpAppFromMarket]------ " + path + "--" + std::to_string(channel) + "--" +
             std::to_string(platform));
  Guarded("Exception during JumpAppFromMarket", [&] {
    Bind();
    Debug::Log("Native JumpAppFromMarket:");
    overrideActivity.Call<void>("JumpAppFromMarket", path, channel, platform);
  });
}

void NativeAlgorithmAPI::QuitApp() {
  Guarded("Exception during QuitApp", [] {
    Bind();
    Debug::Log("Native QuitApp:");
    overrideActivity.Call<void>("QuitApp");
  });
}

void NativeAlgorithmAPI::SetACSwitch(int iSwitch) {
  Guarded("Exception during SetACSwitch", [&] {
    Bind();
    Debug::Log("Native SetACSwitch:");
    overrideActivity.Call<void>("SetACSwitch", iSwitch);
  });
}

int NativeAlgorithmAPI::CheckPermission() {
  Debug::Log("Native CheckcPermission");
  return 3;
}

bool NativeAlgorithmAPI::CheckPermission(const std::string& permissionName) {
  Debug::Log("Native CheckcPermission name");
  return Guarded("Exception during CheckcPermission name", true, [&] {
    Bind();
    Debug::Log("Native CheckcPermission name :" + permissionName);
    bool r = overrideActivity.Call<bool>("CheckPermission", permissionName);
    Debug::Log("Native CheckcPermission name result:" + permissionName + "   " + BoolText(r));
    return r;
  });
}

void NativeAlgorithmAPI::AskPermission() { Debug::Log("Native AskPermission"); }

void NativeAlgorithmAPI::AskPermission(const std::string& permissionName) {
  Debug::Log("Native AskPermission name");
  Guarded("Exception during AskPermission name", [&] {
    Bind();
    Debug::Log("Native AskPermission name :" + permissionName);
    overrideActivity.Call<void>("AskPermission", permissionName);
  });
}

void NativeAlgorithmAPI::OpenSetting() {
  Debug::Log("Native OpenSetting");
  Guarded("Exception during OpenSetting", [] {
    Bind();
    Debug::Log("Native gotoAppPermissionSettings:");
    overrideActivity.Call<void>("gotoAppPermissionSettings");
  });
}

void NativeAlgorithmAPI::CheckAndInit() {
  Debug::Log("Native CheckAndInitAlgorithmService");
  Guarded("Exception during CheckAndInitAlgorithmService", [] {
    Bind();
    overrideActivity.Call<void>("InitAlgorithmAndroid");
  });
}

bool NativeAlgorithmAPI::StartCamera() {
  Debug::Log("Native VexaStartCamera:");
  return Guarded("Exception during VexaStartCamera", false, [] {
    Bind();
    return overrideActivity.Call<bool>("VexaStartCamera");
  });
}

bool NativeAlgorithmAPI::StopCamera() {
  Debug::Log("Native VexaCloseCamera:");
  return Guarded("Exception during VexaCloseCamera", false, [] {
    Bind();
    overrideActivity.Call<void>("VexaCloseCamera");
    return true;
  });
}

void NativeAlgorithmAPI::SetConsumer(bool boo) {
  Debug::Log(std::string("Native SetConsumerOpS: ") + BoolText(boo));
  Guarded("Exception during SetConsumerOpS", [&] {
    Bind();
    overrideActivity.Call<void>("SetConsumerOpS", boo);
  });
}

void NativeAlgorithmAPI::SetConfiguration(bool boo, int mode) {
  Debug::Log(std::string("Native SetConfiguration: ") + BoolText(boo));
  Guarded("Exception during SetConfiguration", [&] {
    Bind();
    overrideActivity.Call<void>("SetConfiguration", boo, mode);
  });
}

void NativeAlgorithmAPI::CheckUpdateAlgorithm(const std::string& algorithmVersion, const std::string& localFilePath) {
  Debug::Log("Native CheckUpdateAlgorithm     " + algorithmVersion + "     " + localFilePath);
  Guarded("Exception during CheckUpdateAlgorithm", [&] {
    Bind();
    overrideActivity.Call<void>("CheckUpdateAlgorithmAndroid", algorithmVersion);
  });
}

void NativeAlgorithmAPI::InitWearDevices() {
  Debug::Log("Native InitWearDevices:");
  Guarded("Exception during InitWearDevices", [] {
    Bind();
    overrideActivity.Call<void>("InitWearDevices", AppConfig::CHANNEL_CODE);
  });
}

int NativeAlgorithmAPI::CheckWearDevicesInitState() {
  Debug::Log("Native CheckWearDevicesInitState:");
  return Guarded("Exception during CheckWearDevicesInitState", 2, [] {
    Bind();
    return overrideActivity.Call<int32_t>("CheckWearDevicesInitState");
  });
}

void NativeAlgorithmAPI::StartWearDevices() {
  Debug::Log("Native StartWearDevices:");
  Guarded("Exception during StartWearDevices", [] {
    Bind();
    overrideActivity.Call<void>("StartWearDevices", AppConfig::CHANNEL_CODE);
  });
}

void NativeAlgorithmAPI::StopWearDevices() {
  Debug::Log("Native StopWearDevices:");
  Guarded("Exception during StopWearDevices", [] {
    Bind();
    overrideActivity.Call<void>("StopWearDevices", AppConfig::CHANNEL_CODE);
  });
}

int NativeAlgorithmAPI::CheckRunningState() {
  Debug::Log("Native CheckRunningState:");
  return Guarded("Exception during CheckRunningState", 0, [] {
    Bind();
    return overrideActivity.Call<int32_t>("CheckRunningStateAndroid");
  });
}

void NativeAlgorithmAPI::SwitchRecoModeService(int type) {
  Debug::Log("Native SwitchRecoModeService:");
  Guarded("Exception during SwitchRecoModeService", [&] {
    Bind();
    overrideActivity.Call<void>("SwitchRecoModeService", type);
  });
}

int NativeAlgorithmAPI::GetOhShapeResultService(int playerId, int actionId) {
  return Guarded("Exception during GetOhShapeResultService", 0, [&] {
    Bind();
    return overrideActivity.Call<int32_t>("GetOhShapeResultService", playerId, actionId);
  });
}

void NativeAlgorithmAPI::AddPreViewToVeax(int width, int height, int left, int top) {
  Guarded("Exception during AddPreViewToVeax", [&] {
    Bind();
    overrideActivity.Call<void>("AddPreViewToVeax", width, height, left, top);
  });
}

void NativeAlgorithmAPI::RemovePreViewFromVeax() {
  Guarded("Exception during RemovePreViewFromVeax", [] {
    Bind();
    overrideActivity.Call<void>("RemovePreViewFromVeax");
  });
}

void NativeAlgorithmAPI::ControlMiniProgramServers(int action) {
  Guarded("Exception during ControlUDPServers", [&] {
    Bind();
    overrideActivity.Call<void>("ControlUDPServers", action);
  });
}

std::optional<std::string> NativeAlgorithmAPI::GetUDPServerInfo() {
  return Guarded("Exception during GetUDPServerInfo", std::optional<std::string>(), [] {
    Bind();
    return overrideActivity.Call<std::optional<std::string>>("GetUDPServerInfo");
  });
}

bool NativeAlgorithmAPI::IsMiniProgramConnected() {
  return Guarded("Exception during IsMiniProgramConnected", false, [] {
    Bind();
    return overrideActivity.Call<bool>("IsMiniProgramConnected");
  });
}

void NativeAlgorithmAPI::ScreenCasting() {
  Guarded("Exception during OpenCastSettings", [] {
    Bind();
    overrideActivity.Call<void>("OpenCastSettings");
  });
}
