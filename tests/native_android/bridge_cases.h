// Every operation of the activity bridges with what it calls, logs and returns, on success and on
// failure; shared by the JVM tests and the tests without a VM.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "foundation/app_config.h"
#include "tests/native_android/android_part.h"

namespace bridge_cases {

inline std::string Text(int v) { return std::to_string(v); }
inline std::string Text(bool v) { return v ? "true" : "false"; }
inline std::string Text(const std::optional<std::string>& v) { return v ? *v : "null"; }
// An operation without a result, as a case's runner.
template <class F>
std::function<std::string()> none(F f) {
  return [f] {
    f();
    return std::string();
  };
}

// One operation: what it calls and logs when the activity answers, and what it logs and returns
// when the activity throws or there is none.
struct OpCase {
  std::string name;
  std::string javaMethod;             // the stand-in method (made to throw, or to answer)
  std::function<std::string()> run;   // runs the operation; its result as text ("" for none)
  std::function<void()> answer;       // sets the activity's answer, when it has one
  std::vector<std::string> calls;     // the calls the stand-in records
  std::vector<std::string> okLines;   // console lines on success
  std::string okResult;
  std::vector<std::string> preLines;  // console lines before the two failure lines
  std::string failureText;
  std::string failResult;
  // How many of preLines are written before the activity is bound (-1: all of them).
  int linesBeforeBinding = -1;
};

inline std::vector<OpCase> RecognitionBridgeCases() {
  const std::string model = engine::SystemInfo::deviceModel();
  const std::string gpu = engine::SystemInfo::graphicsDeviceName();
  using A = NativeAlgorithmAPI;
  auto channel = std::to_string(AppConfig::CHANNEL_CODE);
  return {
      {"CheckDevice", "CheckDeviceAndroid", [] { return Text(A::CheckDevice()); },
       [] { AndroidPart::AnswerInt("CheckDeviceAndroid", 7); },
       {"CheckDeviceAndroid(\"" + model + "\", \"" + gpu + "\")"}, {"Native CheckDeviceAndroid:7"}, "7",
       {}, "Exception during CheckDeviceAndroid", "0"},
      {"SetUploadImageAndroid", "SetUploadImageAndroid", none([] { A::SetUploadImageAndroid("/p.png", "1700", "B1"); }), {},
       {"SetUploadImageAndroid(\"/p.png\", \"1700\", \"B1\")"}, {"Native SetUploadImageAndroid"}, "",
       {}, "Exception during SetUploadImageAndroid", ""},
      {"JumpAppFromMarket", "JumpAppFromMarket", none([] { A::JumpAppFromMarket("market://x", 3, 4); }), {},
       {"JumpAppFromMarket(\"market://x\", 3, 4)"},
       {"Native------[JumpAppFromMarket]------ market://x--3--4", "Native JumpAppFromMarket:"}, "",
       {"Native------[JumpAppFromMarket]------ market://x--3--4", "Native JumpAppFromMarket:"},
       "Exception during JumpAppFromMarket", "", 1},
      {"QuitApp", "QuitApp", none([] { A::QuitApp(); }), {}, {"QuitApp()"}, {"Native QuitApp:"}, "",
       {"Native QuitApp:"}, "Exception during QuitApp", "", 0},
      {"SetACSwitch", "SetACSwitch", none([] { A::SetACSwitch(1); }), {}, {"SetACSwitch(1)"}, {"Native SetACSwitch:"}, "",
       {"Native SetACSwitch:"}, "Exception during SetACSwitch", "", 0},
      {"CheckPermission(name)", "CheckPermission", [] { return Text(A::CheckPermission(std::string("camera"))); },
       [] { AndroidPart::AnswerBool("CheckPermission", false); }, {"CheckPermission(\"camera\")"},
       {"Native CheckcPermission name", "Native CheckcPermission name :camera",
        "Native CheckcPermission name result:camera   False"},
       "false", {"Native CheckcPermission name", "Native CheckcPermission name :camera"},
       "Exception during CheckcPermission name", "true", 1},
      {"AskPermission(name)", "AskPermission", none([] { A::AskPermission(std::string("mic")); }), {},
       {"AskPermission(\"mic\")"}, {"Native AskPermission name", "Native AskPermission name :mic"}, "",
       {"Native AskPermission name", "Native AskPermission name :mic"}, "Exception during AskPermission name", "", 1},
      {"OpenSetting", "gotoAppPermissionSettings", none([] { A::OpenSetting(); }), {}, {"gotoAppPermissionSettings()"},
       {"Native OpenSetting", "Native gotoAppPermissionSettings:"}, "",
       {"Native OpenSetting", "Native gotoAppPermissionSettings:"}, "Exception during OpenSetting", "", 1},
      {"CheckAndInit", "InitAlgorithmAndroid", none([] { A::CheckAndInit(); }), {}, {"InitAlgorithmAndroid()"},
       {"Native CheckAndInitAlgorithmService"}, "", {"Native CheckAndInitAlgorithmService"},
       "Exception during CheckAndInitAlgorithmService", ""},
      {"StartCamera", "VexaStartCamera", [] { return Text(A::StartCamera()); },
       [] { AndroidPart::AnswerBool("VexaStartCamera", true); }, {"VexaStartCamera()"}, {"Native VexaStartCamera:"},
       "true", {"Native VexaStartCamera:"}, "Exception during VexaStartCamera", "false"},
      {"StopCamera", "VexaCloseCamera", [] { return Text(A::StopCamera()); }, {}, {"VexaCloseCamera()"},
       {"Native VexaCloseCamera:"}, "true", {"Native VexaCloseCamera:"}, "Exception during VexaCloseCamera", "false"},
      {"SetConsumer", "SetConsumerOpS", none([] { A::SetConsumer(false); }), {}, {"SetConsumerOpS(false)"},
       {"Native SetConsumerOpS: False"}, "", {"Native SetConsumerOpS: False"}, "Exception during SetConsumerOpS", ""},
      {"SetConfiguration", "SetConfiguration", none([] { A::SetConfiguration(true, 2); }), {},
       {"SetConfiguration(true, 2)"}, {"Native SetConfiguration: True"}, "", {"Native SetConfiguration: True"},
       "Exception during SetConfiguration", ""},
      {"CheckUpdateAlgorithm", "CheckUpdateAlgorithmAndroid", none([] { A::CheckUpdateAlgorithm("2.1", "/data/a.zip"); }),
       {}, {"CheckUpdateAlgorithmAndroid(\"2.1\")"}, {"Native CheckUpdateAlgorithm     2.1     /data/a.zip"}, "",
       {"Native CheckUpdateAlgorithm     2.1     /data/a.zip"}, "Exception during CheckUpdateAlgorithm", ""},
      {"InitWearDevices", "InitWearDevices", none([] { A::InitWearDevices(); }), {}, {"InitWearDevices(" + channel + ")"},
       {"Native InitWearDevices:"}, "", {"Native InitWearDevices:"}, "Exception during InitWearDevices", ""},
      {"CheckWearDevicesInitState", "CheckWearDevicesInitState", [] { return Text(A::CheckWearDevicesInitState()); },
       [] { AndroidPart::AnswerInt("CheckWearDevicesInitState", 1); }, {"CheckWearDevicesInitState()"},
       {"Native CheckWearDevicesInitState:"}, "1", {"Native CheckWearDevicesInitState:"},
       "Exception during CheckWearDevicesInitState", "2"},
      {"StartWearDevices", "StartWearDevices", none([] { A::StartWearDevices(); }), {},
       {"StartWearDevices(" + channel + ")"}, {"Native StartWearDevices:"}, "", {"Native StartWearDevices:"},
       "Exception during StartWearDevices", ""},
      {"StopWearDevices", "StopWearDevices", none([] { A::StopWearDevices(); }), {}, {"StopWearDevices(" + channel + ")"},
       {"Native StopWearDevices:"}, "", {"Native StopWearDevices:"}, "Exception during StopWearDevices", ""},
      {"CheckRunningState", "CheckRunningStateAndroid", [] { return Text(A::CheckRunningState()); },
       [] { AndroidPart::AnswerInt("CheckRunningStateAndroid", 5); }, {"CheckRunningStateAndroid()"},
       {"Native CheckRunningState:"}, "5", {"Native CheckRunningState:"}, "Exception during CheckRunningState", "0"},
      {"SwitchRecoModeService", "SwitchRecoModeService", none([] { A::SwitchRecoModeService(2); }), {},
       {"SwitchRecoModeService(2)"}, {"Native SwitchRecoModeService:"}, "", {"Native SwitchRecoModeService:"},
       "Exception during SwitchRecoModeService", ""},
      {"GetOhShapeResultService", "GetOhShapeResultService", [] { return Text(A::GetOhShapeResultService(1, 9)); },
       [] { AndroidPart::AnswerInt("GetOhShapeResultService", 4); }, {"GetOhShapeResultService(1, 9)"}, {}, "4", {},
       "Exception during GetOhShapeResultService", "0"},
      {"AddPreViewToVeax", "AddPreViewToVeax", none([] { A::AddPreViewToVeax(640, 360, 10, 20); }), {},
       {"AddPreViewToVeax(640, 360, 10, 20)"}, {}, "", {}, "Exception during AddPreViewToVeax", ""},
      {"RemovePreViewFromVeax", "RemovePreViewFromVeax", none([] { A::RemovePreViewFromVeax(); }), {},
       {"RemovePreViewFromVeax()"}, {}, "", {}, "Exception during RemovePreViewFromVeax", ""},
      {"ControlMiniProgramServers", "ControlUDPServers", none([] { A::ControlMiniProgramServers(1); }), {},
       {"ControlUDPServers(1)"}, {}, "", {}, "Exception during ControlUDPServers", ""},
      {"GetUDPServerInfo", "GetUDPServerInfo", [] { return Text(A::GetUDPServerInfo()); },
       [] { AndroidPart::AnswerString("GetUDPServerInfo", "10.0.0.2:9000"); }, {"GetUDPServerInfo()"}, {},
       "10.0.0.2:9000", {}, "Exception during GetUDPServerInfo", "null"},
      {"IsMiniProgramConnected", "IsMiniProgramConnected", [] { return Text(A::IsMiniProgramConnected()); },
       [] { AndroidPart::AnswerBool("IsMiniProgramConnected", true); }, {"IsMiniProgramConnected()"}, {}, "true", {},
       "Exception during IsMiniProgramConnected", "false"},
      {"ScreenCasting", "OpenCastSettings", none([] { A::ScreenCasting(); }), {}, {"OpenCastSettings()"}, {}, "", {},
       "Exception during OpenCastSettings", ""},
  };
}

inline std::vector<OpCase> LoginPaymentSharingCases() {
  using P = NativePayAPI;
  return {
      {"AskWXLogin", "WXLogin", none([] { P::AskWXLogin(); }), {}, {"WXLogin()"}, {"Native AskWXLogin"}, "",
       {"Native AskWXLogin"}, "Exception during AskWXLogin", ""},
      {"AskShareLogin", "ShareLogin", none([] { P::AskShareLogin(); }), {}, {"ShareLogin()"}, {"Native AskShareLogin"}, "",
       {"Native AskShareLogin"}, "Exception during AskShareLogin", ""},
      {"AskShareLogout", "ShareLogout", none([] { P::AskShareLogout(); }), {}, {"ShareLogout()"},
       {"Native AskShareLogout"}, "", {"Native AskShareLogout"}, "Exception during AskShareLogout", ""},
      {"IsShareLogin", "IsShareLogin", [] { return Text(P::IsShareLogin()); },
       [] { AndroidPart::AnswerBool("IsShareLogin", true); }, {"IsShareLogin()"}, {"Native IsShareLogin"}, "true",
       {"Native IsShareLogin"}, "Exception during IsShareLogin", "false"},
      {"EnterPay", "EnterPay", none([] { P::EnterPay(); }), {}, {"EnterPay()"}, {"Native EnterPay"}, "",
       {"Native EnterPay"}, "Exception during EnterPay", ""},
      {"QuitPay", "QuitPay", none([] { P::QuitPay(); }), {}, {"QuitPay()"}, {"Native QuitPay"}, "", {"Native QuitPay"},
       "Exception during QuitPay", ""},
      {"AskPayedPurchase", "AskPayedPurchase", none([] { P::AskPayedPurchase(); }), {}, {"AskPayedPurchase()"},
       {"Native AskPayedPurchase"}, "", {"Native AskPayedPurchase"}, "Exception during AskPayedPurchase", ""},
      {"ConfirmPurchase", "ConfirmPurchase", none([] { P::ConfirmPurchase("{\"id\":1}"); }), {},
       {"ConfirmPurchase(\"{\"id\":1}\")"}, {"Native ConfirmPurchase"}, "", {"Native ConfirmPurchase"},
       "Exception during ConfirmPurchase", ""},
      {"AskPayUrl", "AskPayUrl", none([] { P::AskPayUrl("order-9"); }), {}, {"AskPayUrl(\"order-9\")"},
       {"Native AskPayUrl: order-9"}, "", {"Native AskPayUrl: order-9"}, "Exception during AskPayUrl", ""},
      // The flow type is passed on but not logged.
      {"PayPolling", "PayPolling", none([] { P::PayPolling(true, "T-1", 3); }), {}, {"PayPolling(true, \"T-1\", 3)"},
       {"Native PayPolling: True  T-1"}, "", {"Native PayPolling: True  T-1"}, "Exception during PayPolling", ""},
      {"RefreshAlbum", "MediaScannerConnection.scanFile", none([] { P::RefreshAlbum("/sdcard/p.png"); }), {},
       {"MediaScannerConnection(OverrideVexaActivity, null)",
        "MediaScannerConnection.scanFile(OverrideVexaActivity, [\"/sdcard/p.png\"], null, null)"},
       {"Native RefreshAlbum"}, "", {"Native RefreshAlbum"}, "Exception during RefreshAlbum", ""},
      {"Share", "ShareContent", none([] { NativeShare::Share("look"); }), {}, {"ShareContent(\"look\")"},
       {"Native Share"}, "", {"Native Share"}, "Exception during Share", ""},
  };
}

}  // namespace bridge_cases
