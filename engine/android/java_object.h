// Java objects and classes by name, and calls of their methods by name. The JNI signature of a call
// comes from the C++ types of its arguments and of the requested result:
//   bool Z, int32_t I, int64_t J, float F, double D, text (std::string, string_view, const char*,
//   std::optional<std::string> for a possibly null String) Ljava/lang/String;, std::vector of
//   int8_t/uint8_t [B, int16_t [S, int32_t [I, int64_t [J, float [F, double [D, std::vector of
//   std::string [Ljava/lang/String;, AndroidJavaObject its declared class (As) or else its own.
// Results: void, the same primitive types, std::string ("" for a Java null),
// std::optional<std::string>, std::vector of std::string, the primitive vectors (empty for a Java
// null, or std::optional of them), and AndroidJavaObject.
// A method whose exact signature does not exist (an object result, a parameter declared as a
// supertype, a null object argument) is found among the class's public methods by name and by
// arguments assignable to its parameters; what a lookup finds is kept for the next call of the same
// shape. Every Java failure becomes AndroidJavaException and the pending exception is cleared;
// every reference made on the way is released on every path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/android/android_jni.h"

namespace engine {

class AndroidJavaObject;

namespace jni_detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

// The arguments of one call, converted, with the local references they needed.
class Args {
 public:
  explicit Args(JNIEnv* env) : env_(env) {}
  ~Args();
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  template <class T>
  void Add(const T& v);

  // Parameter descriptors, in order; "" where only the value can tell (a null object).
  const std::vector<std::string>& descriptors() const { return descs_; }
  const std::vector<jvalue>& values() const { return values_; }
  // The class of each object argument's value, in order; null for primitives, text and nulls.
  // A search by assignability tests the value, which may be more than its declared class.
  const std::vector<jclass>& valueClasses() const { return valueClasses_; }

 private:
  void AddPrimitive(const char* sig, jvalue v);
  void AddText(std::string_view s);
  void AddNullText();
  void AddObject(const AndroidJavaObject& o);
  void AddStringArray(const std::vector<std::string>& v);
  void AddLocal(const char* sig, jobject local);

  JNIEnv* env_;
  std::vector<std::string> descs_;
  std::vector<jvalue> values_;
  std::vector<jclass> valueClasses_;
  std::vector<jobject> locals_;
};

// What a call returns, by kind of the JNI call that makes it.
enum class Kind { Void, Boolean, Byte, Short, Int, Long, Float, Double, Object };

// A resolved method or field with the descriptor of its result.
struct Target {
  jmethodID method = nullptr;
  jfieldID field = nullptr;
  std::string resultDescriptor;
};

// Finds a method ("<init>" for a constructor) by name and arguments; `result` is the result
// descriptor the caller asks for, or "" for any object result. What is found is kept for later
// calls of the same class, name, argument classes and result, so that only the first of them
// searches.
Target ResolveMethod(JNIEnv* env, jclass cls, bool isStatic, const std::string& name, const Args& args,
                     const std::string& result);
// Finds a static field by name; `type` is its descriptor, or "" for any object type. Kept as
// methods are.
Target ResolveStaticField(JNIEnv* env, jclass cls, const std::string& name, const std::string& type);
// How many lookups have searched a class's members by reflection since the process started.
size_t ReflectiveSearches();
// Forgets every kept method and field, so that the next lookups search again.
void ForgetResolvedMembers();
// Calls and checks; an object result is a local reference.
jvalue Invoke(JNIEnv* env, jobject target, jclass cls, bool isStatic, jmethodID m, Kind kind, const jvalue* args);
jvalue ReadStatic(JNIEnv* env, jclass cls, jfieldID f, Kind kind);

template <class R>
struct Result;

#define QV_JNI_PRIMITIVE_RESULT(Type, Sig, K, Member)                      \
  template <>                                                             \
  struct Result<Type> {                                                   \
    static constexpr const char* kSig = Sig;                              \
    static constexpr Kind kKind = Kind::K;                                \
    static Type From(JNIEnv*, jvalue v) { return static_cast<Type>(v.Member); } \
  };
QV_JNI_PRIMITIVE_RESULT(bool, "Z", Boolean, z)
QV_JNI_PRIMITIVE_RESULT(int8_t, "B", Byte, b)
QV_JNI_PRIMITIVE_RESULT(int16_t, "S", Short, s)
QV_JNI_PRIMITIVE_RESULT(int32_t, "I", Int, i)
QV_JNI_PRIMITIVE_RESULT(int64_t, "J", Long, j)
QV_JNI_PRIMITIVE_RESULT(float, "F", Float, f)
QV_JNI_PRIMITIVE_RESULT(double, "D", Double, d)
#undef QV_JNI_PRIMITIVE_RESULT

template <>
struct Result<void> {
  static constexpr const char* kSig = "V";
  static constexpr Kind kKind = Kind::Void;
  static void From(JNIEnv*, jvalue) {}
};
template <>
struct Result<std::optional<std::string>> {
  static constexpr const char* kSig = "Ljava/lang/String;";
  static constexpr Kind kKind = Kind::Object;
  static std::optional<std::string> From(JNIEnv* env, jvalue v) {
    LocalRef<jstring> s(env, static_cast<jstring>(v.l));
    return AndroidJNI::GetString(env, s.get());
  }
};
template <>
struct Result<std::string> {
  static constexpr const char* kSig = "Ljava/lang/String;";
  static constexpr Kind kKind = Kind::Object;
  static std::string From(JNIEnv* env, jvalue v) { return Result<std::optional<std::string>>::From(env, v).value_or(""); }
};
template <class T>
struct Result<std::vector<T>> {
  static constexpr const char* kSig = JavaArrayTraits<T>::kSig;
  static constexpr Kind kKind = Kind::Object;
  // A Java null gives an empty vector.
  static std::vector<T> From(JNIEnv* env, jvalue v) {
    LocalRef<jarray> a(env, static_cast<jarray>(v.l));
    return AndroidJNI::GetArray<T>(env, a.get()).value_or(std::vector<T>{});
  }
};
template <>
struct Result<std::vector<std::string>> {
  static constexpr const char* kSig = "[Ljava/lang/String;";
  static constexpr Kind kKind = Kind::Object;
  // A Java null gives an empty vector, a null element "".
  static std::vector<std::string> From(JNIEnv* env, jvalue v);
};
template <class T>
struct Result<std::optional<std::vector<T>>> {
  static constexpr const char* kSig = JavaArrayTraits<T>::kSig;
  static constexpr Kind kKind = Kind::Object;
  // Null for a Java null.
  static std::optional<std::vector<T>> From(JNIEnv* env, jvalue v) {
    LocalRef<jarray> a(env, static_cast<jarray>(v.l));
    return AndroidJNI::GetArray<T>(env, a.get());
  }
};
template <>
struct Result<AndroidJavaObject> {
  static constexpr const char* kSig = "";
  static constexpr Kind kKind = Kind::Object;
  static AndroidJavaObject From(JNIEnv* env, jvalue v);
};

}  // namespace jni_detail

// A Java object held by a global reference (shared by copies), or null.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  // Takes over a local reference (deleted here) or, for `Borrow`, adds a global one.
  static AndroidJavaObject FromLocal(JNIEnv* env, jobject local);
  static AndroidJavaObject Borrow(JNIEnv* env, jobject ref);
  // A new object: the constructor of the class that takes these arguments.
  template <class... A>
  static AndroidJavaObject New(std::string_view className, const A&... args);
  // A java.lang.String object.
  static AndroidJavaObject NewString(std::string_view text);

  bool IsNull() const { return !ref_; }
  explicit operator bool() const { return !IsNull(); }
  // The raw global reference (valid while this object or a copy lives).
  jobject Raw() const { return ref_.get(); }
  // The same object, passed as the class `className` ("a.b.C", "a/b/C" or a descriptor): how a
  // proxy is passed as its interface, or a null as a typed null.
  AndroidJavaObject As(std::string_view className) const;
  // The descriptor it is passed as ("" for a null without a declared class).
  std::string ArgDescriptor(JNIEnv* env) const;
  // The binary name of its class ("null" for null).
  std::string ClassName() const;
  // For a java.lang.String object: its text; null for a Java null. Throws for other objects.
  std::optional<std::string> StringValue() const;

  template <class R = void, class... A>
  R Call(const std::string& method, const A&... args) const;
  // A static method of the object's class.
  template <class R = void, class... A>
  R CallStatic(const std::string& method, const A&... args) const;

 protected:
  template <class R, class... A>
  static R CallOn(JNIEnv* env, jobject target, jclass cls, bool isStatic, const std::string& method, const A&... args);
  void RequireObject(const std::string& what) const;

  GlobalRef ref_;
  std::string declared_;  // descriptor it is passed as; "" = its own class
};

// A Java class by name ("a.b.C", "a/b/C" or "a.b.C$Nested"). Construction throws when the class
// cannot be found (or there is no VM).
class AndroidJavaClass : public AndroidJavaObject {
 public:
  explicit AndroidJavaClass(std::string_view className);
  const std::string& name() const { return name_; }
  jclass RawClass() const { return static_cast<jclass>(Raw()); }

  template <class R = void, class... A>
  R CallStatic(const std::string& method, const A&... args) const;
  template <class R>
  R GetStatic(const std::string& field) const;

 private:
  std::string name_;
};

// ---- templates ----

namespace jni_detail {

template <class T>
void Args::Add(const T& v) {
  using U = std::decay_t<T>;
  jvalue j{};
  if constexpr (std::is_same_v<U, bool>) {
    j.z = v ? JNI_TRUE : JNI_FALSE;
    AddPrimitive("Z", j);
  } else if constexpr (std::is_same_v<U, int32_t>) {
    j.i = v;
    AddPrimitive("I", j);
  } else if constexpr (std::is_same_v<U, int64_t>) {
    j.j = v;
    AddPrimitive("J", j);
  } else if constexpr (std::is_same_v<U, int16_t>) {
    j.s = v;
    AddPrimitive("S", j);
  } else if constexpr (std::is_same_v<U, float>) {
    j.f = v;
    AddPrimitive("F", j);
  } else if constexpr (std::is_same_v<U, double>) {
    j.d = v;
    AddPrimitive("D", j);
  } else if constexpr (std::is_same_v<U, std::optional<std::string>>) {
    if (v) AddText(*v);
    else AddNullText();
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    if constexpr (std::is_pointer_v<T>) {
      if (!v) return AddNullText();
    }
    AddText(std::string_view(v));
  } else if constexpr (std::is_base_of_v<AndroidJavaObject, U>) {
    AddObject(v);
  } else if constexpr (std::is_same_v<U, std::vector<std::string>>) {
    AddStringArray(v);
  } else if constexpr (IsJavaPrimitiveArray<U>::value) {
    AddLocal(JavaArrayTraits<typename U::value_type>::kSig, AndroidJNI::NewArray(env_, v).release());
  } else {
    static_assert(kAlwaysFalse<U>, "this C++ type has no Java counterpart for a call argument");
  }
}

}  // namespace jni_detail

template <class R, class... A>
R AndroidJavaObject::CallOn(JNIEnv* env, jobject target, jclass cls, bool isStatic, const std::string& method,
                            const A&... args) {
  using Res = jni_detail::Result<R>;
  jni_detail::Args pack(env);
  (pack.Add(args), ...);
  jni_detail::Target t = jni_detail::ResolveMethod(env, cls, isStatic, method, pack, Res::kSig);
  jvalue v = jni_detail::Invoke(env, target, cls, isStatic, t.method, Res::kKind, pack.values().data());
  return Res::From(env, v);
}

template <class R, class... A>
R AndroidJavaObject::Call(const std::string& method, const A&... args) const {
  JNIEnv* env = AndroidJNI::Env();
  RequireObject(method);
  LocalRef<jclass> cls(env, env->GetObjectClass(Raw()));
  return CallOn<R>(env, Raw(), cls.get(), false, method, args...);
}

template <class R, class... A>
R AndroidJavaObject::CallStatic(const std::string& method, const A&... args) const {
  JNIEnv* env = AndroidJNI::Env();
  RequireObject(method);
  LocalRef<jclass> cls(env, env->GetObjectClass(Raw()));
  return CallOn<R>(env, nullptr, cls.get(), true, method, args...);
}

template <class... A>
AndroidJavaObject AndroidJavaObject::New(std::string_view className, const A&... args) {
  JNIEnv* env = AndroidJNI::Env();
  LocalRef<jclass> cls = AndroidJNI::FindClass(env, className);
  jni_detail::Args pack(env);
  (pack.Add(args), ...);
  jni_detail::Target t = jni_detail::ResolveMethod(env, cls.get(), false, "<init>", pack, "V");
  jobject obj = env->NewObjectA(cls.get(), t.method, pack.values().data());
  LocalRef<jobject> local(env, obj);
  AndroidJNI::CheckException(env);
  return FromLocal(env, local.release());
}

template <class R, class... A>
R AndroidJavaClass::CallStatic(const std::string& method, const A&... args) const {
  JNIEnv* env = AndroidJNI::Env();
  return CallOn<R>(env, nullptr, RawClass(), true, method, args...);
}

template <class R>
R AndroidJavaClass::GetStatic(const std::string& field) const {
  using Res = jni_detail::Result<R>;
  static_assert(!std::is_void_v<R>, "a field has a type");
  JNIEnv* env = AndroidJNI::Env();
  jni_detail::Target t = jni_detail::ResolveStaticField(env, RawClass(), field, Res::kSig);
  return Res::From(env, jni_detail::ReadStatic(env, RawClass(), t.field, Res::kKind));
}

}  // namespace engine
