// The shell's static bridge to the app's Android activity: the recognition service, the camera
// and its preview, permissions, wearables, the mini-program server, screen casting, system toasts,
// the device check and quitting the app. Each operation forwards one call to an activity method by
// name; any failure becomes two console lines and the operation's failure value (SetAlgorithmUpateUrl
// aside, whose failure reaches its caller). The activity is looked up on the first call and kept
// for the process, also when its "instance" was null then.
//
// The pose-data and download-progress queries go through raw JNI with ids cached once per process.
// The calls into the native algorithm library come from NativeAlgorithmLibrary. All operations but
// those library calls are called on the engine's main thread.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

#include "engine/android/android.h"
#include "native/native_algorithm_library.h"
#include "native/vo_vel_meta_data.h"

class NativeAlgorithmAPI : public NativeAlgorithmLibrary {
 public:
  NativeAlgorithmAPI() = delete;

  static void SetAlgorithmUpateUrl(const std::string& url);
  // Shows a short system toast on the activity's UI thread; returns at once.
  static void ShowSystemTips(const std::string& msg);
  static int CheckDevice();
  static void SetUploadImageAndroid(const std::string& path, const std::string& timeStamp, const std::string& busCode);
  static void JumpAppFromMarket(const std::string& path, int channel, int platform);
  static void QuitApp();
  static void SetACSwitch(int iSwitch);
  // Always 3; asks nothing.
  static int CheckPermission();
  static bool CheckPermission(const std::string& permissionName);
  // Asks nothing.
  static void AskPermission();
  static void AskPermission(const std::string& permissionName);
  static void OpenSetting();
  static void CheckAndInit();
  static bool StartCamera();
  // True once the activity's void call returned.
  static bool StopCamera();
  static void SetConsumer(bool boo);
  static void SetConfiguration(bool boo, int mode);
  // Sends the version only; the local path goes to the log line.
  static void CheckUpdateAlgorithm(const std::string& algorithmVersion, const std::string& localFilePath);
  // The three wearable calls send the channel code current at the call.
  static void InitWearDevices();
  static int CheckWearDevicesInitState();
  static void StartWearDevices();
  static void StopWearDevices();
  static int CheckRunningState();
  static void SwitchRecoModeService(int type);
  static int GetOhShapeResultService(int playerId, int actionId);
  static void AddPreViewToVeax(int width, int height, int left, int top);
  static void RemovePreViewFromVeax();
  static void ControlMiniProgramServers(int action);
  // Null when the call failed (or the activity answered null).
  static std::optional<std::string> GetUDPServerInfo();
  static bool IsMiniProgramConnected();
  static void ScreenCasting();

  // Raw-JNI queries. Init binds the activity (a global reference of its own) and caches the ids,
  // once per process, also when it fails; the queries run it on first use.
  static void Init();
  // The current pose result; an empty record with isNull true when the query fails or has nothing.
  static VoVelMetaDatas GetDatas(int type = 0);
  // Fills the three integers from the progress record; on a failure they keep what they held
  // (those already read keep their new values).
  static void CheckDLSchedule(int type, int& totalSchedule, int& curSchedule, int& state);

 private:
  friend struct NativeAlgorithmAPITestAccess;
  static void Bind();

  // The activity, bound on the first activity call.
  static std::optional<engine::AndroidJavaClass> Jc;
  static std::string ActivityName;
  static engine::AndroidJavaObject overrideActivity;

  // Raw-JNI binding of the queries.
  static bool IsInit;
  static jobject OverrideActivityRef;
  static jmethodID GetVelMetaDatasJniRef;
  static jmethodID CheckDLScheduleAndroidRef;
  static jfieldID DLScheduleData_totalSchedule_ref;
  static jfieldID DLScheduleData_curSchedule_ref;
  static jfieldID DLScheduleData_state_ref;
};
