// The stand-in Android part as the tests drive it (its Recorder test hooks), and access to the
// bridges' bindings so that each case starts unbound.
#pragma once

#include <string>
#include <vector>

#include "engine/android/android.h"
#include "native/native_algorithm_api.h"
#include "native/native_pay_api.h"
#include "native/native_share.h"

struct AndroidPart {
  static const engine::AndroidJavaClass& Recorder() {
    static engine::AndroidJavaClass recorder("com.velmor.AI.lorvantiquel.testing.Recorder");
    return recorder;
  }
  static void Reset() { Recorder().CallStatic<void>("reset"); }
  // A new activity becomes the activity's "instance" and the current activity.
  static engine::AndroidJavaObject InstallActivity(const std::string& label) {
    return Recorder().CallStatic<engine::AndroidJavaObject>("installActivity", label);
  }
  static void RemoveActivity() { Recorder().CallStatic<void>("removeActivity"); }
  static std::vector<std::string> Calls() { return Recorder().CallStatic<std::vector<std::string>>("calls"); }
  static std::vector<std::string> Receivers() { return Recorder().CallStatic<std::vector<std::string>>("receivers"); }
  static void ClearCalls() { Recorder().CallStatic<void>("clearCalls"); }
  static void FailOn(const std::string& method, const std::string& message) {
    Recorder().CallStatic<void>("failOn", method, message);
  }
  static void AnswerInt(const std::string& method, int v) { Recorder().CallStatic<void>("answerInt", method, v); }
  static void AnswerBool(const std::string& method, bool v) { Recorder().CallStatic<void>("answerBool", method, v); }
  static void AnswerString(const std::string& method, const std::string& v) {
    Recorder().CallStatic<void>("answerString", method, v);
  }
  // Waits, at most ten seconds, for a call recorded on another thread.
  static bool AwaitCall(const std::string& call) { return Recorder().CallStatic<bool>("awaitCall", call, 10000); }
};

struct NativeAlgorithmAPITestAccess {
  static void Unbind() {
    NativeAlgorithmAPI::Jc.reset();
    NativeAlgorithmAPI::overrideActivity = {};
  }
  static std::string& ActivityName() { return NativeAlgorithmAPI::ActivityName; }
  static bool IsInit() { return NativeAlgorithmAPI::IsInit; }
  static void UnbindQueries() {
    if (NativeAlgorithmAPI::OverrideActivityRef) engine::AndroidJNI::Env()->DeleteGlobalRef(NativeAlgorithmAPI::OverrideActivityRef);
    NativeAlgorithmAPI::IsInit = false;
    NativeAlgorithmAPI::OverrideActivityRef = nullptr;
    NativeAlgorithmAPI::GetVelMetaDatasJniRef = nullptr;
    NativeAlgorithmAPI::CheckDLScheduleAndroidRef = nullptr;
    NativeAlgorithmAPI::DLScheduleData_totalSchedule_ref = nullptr;
    NativeAlgorithmAPI::DLScheduleData_curSchedule_ref = nullptr;
    NativeAlgorithmAPI::DLScheduleData_state_ref = nullptr;
  }
};

struct NativePayAPITestAccess {
  static void Unbind() {
    NativePayAPI::Jc.reset();
    NativePayAPI::overrideActivity = {};
  }
  static std::string& ActivityName() { return NativePayAPI::ActivityName; }
};

struct NativeShareTestAccess {
  static void Unbind() {
    NativeShare::Jc.reset();
    NativeShare::overrideActivity = {};
  }
  static std::string& ActivityName() { return NativeShare::ActivityName; }
};

inline void UnbindAllBridges() {
  NativeAlgorithmAPITestAccess::Unbind();
  NativeAlgorithmAPITestAccess::UnbindQueries();
  NativePayAPITestAccess::Unbind();
  NativeShareTestAccess::Unbind();
}
