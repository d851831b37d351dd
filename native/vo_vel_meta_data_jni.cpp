// The class records read from the Java records of the activity over raw JNI. The field ids are
// looked up on the first read and kept for the process; the flag is set before the lookup, so a
// failed lookup is not repeated (reads then fail instead of using missing ids).
#include "engine/android/android_jni.h"
#include "native/vo_vel_meta_data.h"

using engine::AndroidJavaException;
using engine::AndroidJNI;
using engine::LocalRef;

bool VoVelMetaData::IsInit = false;
jfieldID VoVelMetaData::isNullRef = nullptr;
jfieldID VoVelMetaData::bindIdRef = nullptr;
jfieldID VoVelMetaData::playerIdRef = nullptr;
jfieldID VoVelMetaData::dataTypeRef = nullptr;
jfieldID VoVelMetaData::screenDisRef = nullptr;
jfieldID VoVelMetaData::actionResultRef = nullptr;
jfieldID VoVelMetaData::objectBboxRef = nullptr;
jfieldID VoVelMetaData::faceBboxRef = nullptr;
jfieldID VoVelMetaData::indexRef = nullptr;
jfieldID VoVelMetaData::xRef = nullptr;
jfieldID VoVelMetaData::yRef = nullptr;
jfieldID VoVelMetaData::zRef = nullptr;
jfieldID VoVelMetaData::wRef = nullptr;
bool VoVelMetaDatas::IsInit = false;
jfieldID VoVelMetaDatas::isNullRef = nullptr;
jfieldID VoVelMetaDatas::velMetaDataRef = nullptr;

namespace {

constexpr const char* kPersonJni = "com/velmor/AI/lorvantiquel/OverrideVexaActivity$VelMetaData";
constexpr const char* kListJni = "com/velmor/AI/lorvantiquel/OverrideVexaActivity$VelMetaDatas";

// Deletes the global reference handed to a constructor, on every path.
class GlobalRefGuard {
 public:
  GlobalRefGuard(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
  ~GlobalRefGuard() {
    if (ref_) env_->DeleteGlobalRef(ref_);
  }
  GlobalRefGuard(const GlobalRefGuard&) = delete;
  GlobalRefGuard& operator=(const GlobalRefGuard&) = delete;

 private:
  JNIEnv* env_;
  jobject ref_;
};

jfieldID Field(JNIEnv* env, jclass cls, const char* name, const char* sig) {
  return AndroidJNI::Checked(env, env->GetFieldID(cls, name, sig));
}

void Require(jfieldID id, const char* record) {
  if (!id) throw AndroidJavaException(std::string("the fields of the Java record ") + record + " could not be looked up");
}

bool ReadBool(JNIEnv* env, jobject obj, jfieldID f) { return AndroidJNI::Checked(env, env->GetBooleanField(obj, f)); }

int32_t ReadInt(JNIEnv* env, jobject obj, jfieldID f) { return AndroidJNI::Checked(env, env->GetIntField(obj, f)); }

// A copy of a primitive array field; null for a Java null.
template <class T>
VelArray<T> ReadArray(JNIEnv* env, jobject obj, jfieldID f) {
  LocalRef<jarray> a(env, static_cast<jarray>(env->GetObjectField(obj, f)));
  AndroidJNI::CheckException(env);
  auto values = AndroidJNI::GetArray<T>(env, a.get());
  if (!values) return nullptr;
  return std::make_shared<std::vector<T>>(std::move(*values));
}

}  // namespace

void VoVelMetaData::Init() {
  IsInit = true;
  JNIEnv* env = AndroidJNI::Env();
  LocalRef<jclass> cls = AndroidJNI::FindClass(env, kPersonJni);
  isNullRef = Field(env, cls.get(), "isNull", "Z");
  bindIdRef = Field(env, cls.get(), "bindId", "I");
  playerIdRef = Field(env, cls.get(), "playerId", "I");
  dataTypeRef = Field(env, cls.get(), "dataType", "I");
  screenDisRef = Field(env, cls.get(), "screenDis", "I");
  actionResultRef = Field(env, cls.get(), "actionResult", "[I");
  objectBboxRef = Field(env, cls.get(), "objectBbox", "[F");
  faceBboxRef = Field(env, cls.get(), "faceBbox", "[F");
  indexRef = Field(env, cls.get(), "index", "[I");
  xRef = Field(env, cls.get(), "x", "[F");
  yRef = Field(env, cls.get(), "y", "[F");
  zRef = Field(env, cls.get(), "z", "[F");
  wRef = Field(env, cls.get(), "w", "[F");
}

VoVelMetaData::VoVelMetaData(jobject data) {
  JNIEnv* env = AndroidJNI::Env();
  GlobalRefGuard guard(env, data);
  if (!data) throw AndroidJavaException("java.lang.NullPointerException: no Java pose record to read");
  if (!IsInit) Init();
  Require(wRef, "VelMetaData");
  isNull = ReadBool(env, data, isNullRef);
  if (isNull) return;
  bindId = ReadInt(env, data, bindIdRef);
  playerId = ReadInt(env, data, playerIdRef);
  dataType = ReadInt(env, data, dataTypeRef);
  screenDis = ReadInt(env, data, screenDisRef);
  actionResult = ReadArray<int32_t>(env, data, actionResultRef);
  objectBbox = ReadArray<float>(env, data, objectBboxRef);
  faceBbox = ReadArray<float>(env, data, faceBboxRef);
  index = ReadArray<int32_t>(env, data, indexRef);
  x = ReadArray<float>(env, data, xRef);
  y = ReadArray<float>(env, data, yRef);
  z = ReadArray<float>(env, data, zRef);
  w = ReadArray<float>(env, data, wRef);
}

void VoVelMetaDatas::Init() {
  IsInit = true;
  JNIEnv* env = AndroidJNI::Env();
  LocalRef<jclass> cls = AndroidJNI::FindClass(env, kListJni);
  isNullRef = Field(env, cls.get(), "isNull", "Z");
  velMetaDataRef = Field(env, cls.get(), "velMetaData", "[Lcom/velmor/AI/lorvantiquel/OverrideVexaActivity$VelMetaData;");
}

VoVelMetaDatas::VoVelMetaDatas(jobject data) {
  JNIEnv* env = AndroidJNI::Env();
  GlobalRefGuard guard(env, data);
  if (!data) throw AndroidJavaException("java.lang.NullPointerException: no Java pose result to read");
  if (!IsInit) Init();
  Require(velMetaDataRef, "VelMetaDatas");
  isNull = ReadBool(env, data, isNullRef);
  if (isNull) return;
  LocalRef<jobjectArray> persons(env, static_cast<jobjectArray>(env->GetObjectField(data, velMetaDataRef)));
  AndroidJNI::CheckException(env);
  if (!persons) return;
  jsize n = env->GetArrayLength(persons.get());
  auto list = std::make_shared<std::vector<VoVelMetaData>>();
  list->reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jobject> element(env, env->GetObjectArrayElement(persons.get(), i));
    AndroidJNI::CheckException(env);
    if (!element) {
      VoVelMetaData missing;
      missing.isNull = true;
      list->push_back(std::move(missing));
      continue;
    }
    list->emplace_back(env->NewGlobalRef(element.get()));  // the element releases its reference
  }
  velMetaData = std::move(list);
}
