// The pose and download-progress queries of NativeAlgorithmAPI over raw JNI: a global reference to
// the activity and the method and field ids are cached by Init, once per process.
#include <cstdint>

#include "engine/core/console.h"
#include "native/activity_bridge.h"
#include "native/native_algorithm_api.h"

using engine::AndroidJNI;
using engine::Debug;
using engine::LocalRef;

bool NativeAlgorithmAPI::IsInit = false;
jobject NativeAlgorithmAPI::OverrideActivityRef = nullptr;
jmethodID NativeAlgorithmAPI::GetVelMetaDatasJniRef = nullptr;
jmethodID NativeAlgorithmAPI::CheckDLScheduleAndroidRef = nullptr;
jfieldID NativeAlgorithmAPI::DLScheduleData_totalSchedule_ref = nullptr;
jfieldID NativeAlgorithmAPI::DLScheduleData_curSchedule_ref = nullptr;
jfieldID NativeAlgorithmAPI::DLScheduleData_state_ref = nullptr;

namespace {

constexpr const char* kActivityJni = "com/velmor/AI/lorvantiquel/OverrideVexaActivity";
constexpr const char* kScheduleJni = "com/velmor/AI/lorvantiquel/OverrideVexaActivity$DLScheduleData";

// A JNI handle as the log writes it: its value as a plain decimal number.
template <class T>
std::string Number(T handle) {
  return std::to_string(reinterpret_cast<intptr_t>(handle));
}

VoVelMetaDatas EmptyResult() {
  VoVelMetaDatas r;
  r.isNull = true;
  return r;
}

}  // namespace

void NativeAlgorithmAPI::Init() {
  IsInit = true;
  try {
    JNIEnv* env = AndroidJNI::Env();
    LocalRef<jclass> activityClass = AndroidJNI::FindClass(env, kActivityJni);
    jfieldID instance = AndroidJNI::Checked(env, env->GetStaticFieldID(activityClass.get(), "instance",
                                                           "Lcom/velmor/AI/lorvantiquel/OverrideVexaActivity;"));
    LocalRef<jobject> local(env, AndroidJNI::Checked(env, env->GetStaticObjectField(activityClass.get(), instance)));
    OverrideActivityRef = local ? env->NewGlobalRef(local.get()) : nullptr;
    Debug::Log("OverrideActivityRef: " + Number(local.get()) + "  " + Number(OverrideActivityRef));
    GetVelMetaDatasJniRef = AndroidJNI::Checked(env, env->GetMethodID(activityClass.get(), "GetVelMetaDatasJni",
                                                          "(I)Lcom/velmor/AI/lorvantiquel/OverrideVexaActivity$VelMetaDatas;"));
    Debug::Log("OverrideActivityRef: " + Number(GetVelMetaDatasJniRef));
    CheckDLScheduleAndroidRef = AndroidJNI::Checked(env, env->GetMethodID(activityClass.get(), "CheckDLScheduleAndroid",
                                                              "(I)Lcom/velmor/AI/lorvantiquel/OverrideVexaActivity$DLScheduleData;"));
    LocalRef<jclass> scheduleClass = AndroidJNI::FindClass(env, kScheduleJni);
    DLScheduleData_totalSchedule_ref = AndroidJNI::Checked(env, env->GetFieldID(scheduleClass.get(), "totalSchedule", "I"));
    DLScheduleData_curSchedule_ref = AndroidJNI::Checked(env, env->GetFieldID(scheduleClass.get(), "curSchedule", "I"));
    DLScheduleData_state_ref = AndroidJNI::Checked(env, env->GetFieldID(scheduleClass.get(), "state", "I"));
  } catch (const std::exception& e) {
    native_bridge::LogFailure("Exception during Init", e.what());
  }
}

VoVelMetaDatas NativeAlgorithmAPI::GetDatas(int type) {
  if (!IsInit) Init();
  try {
    // Without an activity or the query's id nothing more is asked of Java.
    if (!OverrideActivityRef || !GetVelMetaDatasJniRef) return EmptyResult();
    JNIEnv* env = AndroidJNI::Env();
    jvalue arg{};
    arg.i = type;
    LocalRef<jobject> result(env, env->CallObjectMethodA(OverrideActivityRef, GetVelMetaDatasJniRef, &arg));
    AndroidJNI::CheckException(env);
    if (!result) return EmptyResult();
    jobject global = env->NewGlobalRef(result.get());
    result.reset();
    return VoVelMetaDatas(global);  // releases the global reference
  } catch (const std::exception& e) {
    native_bridge::LogFailure("Exception during GetVelMetaDatas", e.what());
    return EmptyResult();
  }
}

void NativeAlgorithmAPI::CheckDLSchedule(int type, int& totalSchedule, int& curSchedule, int& state) {
  if (!IsInit) Init();
  try {
    if (!OverrideActivityRef || !CheckDLScheduleAndroidRef) return;
    JNIEnv* env = AndroidJNI::Env();
    jvalue arg{};
    arg.i = type;
    LocalRef<jobject> record(env, env->CallObjectMethodA(OverrideActivityRef, CheckDLScheduleAndroidRef, &arg));
    AndroidJNI::CheckException(env);
    if (!record) return;
    if (!DLScheduleData_totalSchedule_ref || !DLScheduleData_curSchedule_ref || !DLScheduleData_state_ref) {
      throw engine::AndroidJavaException("the fields of the progress record could not be looked up");
    }
    totalSchedule = AndroidJNI::Checked(env, env->GetIntField(record.get(), DLScheduleData_totalSchedule_ref));
    curSchedule = AndroidJNI::Checked(env, env->GetIntField(record.get(), DLScheduleData_curSchedule_ref));
    state = AndroidJNI::Checked(env, env->GetIntField(record.get(), DLScheduleData_state_ref));
  } catch (const std::exception& e) {
    native_bridge::LogFailure("Exception during CheckDLSchedule", e.what());
  }
}
