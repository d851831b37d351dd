// Raw JNI access for the engine and the code above it: the process's Java VM, the calling thread's
// environment, Java exceptions as C++ exceptions, reference owners, class lookup by name, and
// conversion of strings and primitive arrays in both directions.
//
// The VM: on Android it is handed over when the library is loaded (JNI_OnLoad). On the desktop an
// embedded VM is started once per process, on first use, with the class path of the environment
// variable QUORVELLA_JVM_CLASSPATH (when set) or else of the setting "jvm_class_path"; extra VM
// options may come from QUORVELLA_JVM_OPTIONS (separated by blanks). Without a class path there is
// no VM: every Java operation then fails with AndroidJavaException.
#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// A failure on the Java side: a Java exception (what() is its text, "class: message"), a missing
// class, method or field, a call on a null object, or no VM at all.
class AndroidJavaException : public std::runtime_error {
 public:
  explicit AndroidJavaException(const std::string& message, std::shared_ptr<_jthrowable> throwable = nullptr)
      : std::runtime_error(message), throwable_(std::move(throwable)) {}
  // The Java throwable (a global reference), null when the failure was not a Java exception.
  jthrowable throwable() const { return throwable_.get(); }

 private:
  std::shared_ptr<_jthrowable> throwable_;
};

// Owner of one JNI local reference of the current thread; deletes it when it goes.
template <class T = jobject>
class LocalRef {
 public:
  LocalRef() = default;
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~LocalRef() { reset(); }
  LocalRef(LocalRef&& o) noexcept : env_(o.env_), ref_(o.release()) {}
  LocalRef& operator=(LocalRef&& o) noexcept {
    if (this != &o) {
      reset();
      env_ = o.env_;
      ref_ = o.release();
    }
    return *this;
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  T release() {
    T r = ref_;
    ref_ = nullptr;
    return r;
  }
  void reset() {
    if (ref_) env_->DeleteLocalRef(ref_);
    ref_ = nullptr;
  }

 private:
  JNIEnv* env_ = nullptr;
  T ref_ = nullptr;
};

// A global reference shared by its holders; the last holder deletes it (from any thread).
using GlobalRef = std::shared_ptr<_jobject>;

// Element types of the primitive arrays that cross the boundary.
template <class T>
struct JavaArrayTraits;
template <>
struct JavaArrayTraits<int8_t> {
  static constexpr const char* kSig = "[B";
};
template <>
struct JavaArrayTraits<uint8_t> {  // the bits of each signed Java byte, unchanged
  static constexpr const char* kSig = "[B";
};
template <>
struct JavaArrayTraits<int16_t> {
  static constexpr const char* kSig = "[S";
};
template <>
struct JavaArrayTraits<int32_t> {
  static constexpr const char* kSig = "[I";
};
template <>
struct JavaArrayTraits<int64_t> {
  static constexpr const char* kSig = "[J";
};
template <>
struct JavaArrayTraits<float> {
  static constexpr const char* kSig = "[F";
};
template <>
struct JavaArrayTraits<double> {
  static constexpr const char* kSig = "[D";
};

template <class T, class = void>
struct IsJavaPrimitiveArray : std::false_type {};
template <class T>
struct IsJavaPrimitiveArray<std::vector<T>, std::void_t<decltype(JavaArrayTraits<T>::kSig)>> : std::true_type {};

class AndroidJNI {
 public:
  AndroidJNI() = delete;

  // The engine's Java player class; its static "currentActivity" holds the running activity, and
  // its native "nativeSendMessage"(object, method, text) delivers a one-string message to a scene
  // object on the main thread.
  static constexpr const char* kPlayerClass = "org.quorvella.engine.QuorvellaPlayer";
  // Our InvocationHandler behind every interface proxy.
  static constexpr const char* kProxyHandlerClass = "org.quorvella.engine.NativeProxyHandler";

  // The process's VM, starting the desktop VM on the first call when a class path is configured;
  // null when there is none.
  static JavaVM* VM();
  static bool HasVM() { return VM() != nullptr; }
  // The calling thread's environment. A thread that was not attached is attached now and detached
  // again when it ends. Throws AndroidJavaException when there is no VM.
  static JNIEnv* Env();
  // Takes over the VM of the hosting process (library load on Android).
  static void AdoptVM(JavaVM* vm);

  // When a Java exception is pending: clears it and throws it as AndroidJavaException.
  static void CheckException(JNIEnv* env);
  // The value of a raw JNI call, after CheckException: Checked(env, env->GetIntField(o, f)).
  template <class T>
  static T Checked(JNIEnv* env, T value) {
    CheckException(env);
    return value;
  }
  // A class by name ("a.b.C", "a/b/C", "a.b.C$D"), as a local reference; throws when missing.
  static LocalRef<jclass> FindClass(JNIEnv* env, std::string_view name);

  // Global references: made from any reference (null gives null), released by the last holder.
  static GlobalRef MakeGlobal(JNIEnv* env, jobject ref);

  // Strings: UTF-8 on our side, UTF-16 on the Java side (text that is not valid UTF-8 gets U+FFFD
  // in place of each bad sequence).
  static LocalRef<jstring> NewString(JNIEnv* env, std::string_view utf8);
  // Null for a Java null.
  static std::optional<std::string> GetString(JNIEnv* env, jstring s);
  static LocalRef<jobjectArray> NewStringArray(JNIEnv* env, const std::vector<std::string>& values);

  // Primitive arrays.
  template <class T>
  static LocalRef<jarray> NewArray(JNIEnv* env, const std::vector<T>& values);
  // Null for a Java null.
  template <class T>
  static std::optional<std::vector<T>> GetArray(JNIEnv* env, jarray array);

  // The JNI descriptor of a class object ("I", "[F", "Ljava/lang/String;").
  static std::string DescriptorOf(JNIEnv* env, jclass cls);
  // The binary name of an object's class ("java.lang.String"); "null" for null.
  static std::string ClassNameOf(JNIEnv* env, jobject obj);

 private:
  static jarray NewArrayRaw(JNIEnv* env, char elem, jsize n, const void* data);
  static void GetArrayRaw(JNIEnv* env, char elem, jarray a, jsize n, void* out);
};

template <class T>
LocalRef<jarray> AndroidJNI::NewArray(JNIEnv* env, const std::vector<T>& values) {
  return LocalRef<jarray>(env, NewArrayRaw(env, JavaArrayTraits<T>::kSig[1], static_cast<jsize>(values.size()), values.data()));
}

template <class T>
std::optional<std::vector<T>> AndroidJNI::GetArray(JNIEnv* env, jarray array) {
  if (!array) return std::nullopt;
  jsize n = env->GetArrayLength(array);
  std::vector<T> out(static_cast<size_t>(n));
  GetArrayRaw(env, JavaArrayTraits<T>::kSig[1], array, n, out.data());
  return out;
}

}  // namespace engine
