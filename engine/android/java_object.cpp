#include "engine/android/java_object.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace jni_detail {

namespace {

bool IsPrimitiveDescriptor(const std::string& d) { return d.size() == 1; }

// JNI takes names as C strings: one with a NUL in it would name what comes before the NUL. Such
// names go to the search by reflection, which compares them whole (and finds nothing).
bool FitsCString(const std::string& name) { return name.find('\0') == std::string::npos; }

std::string JoinDescriptors(const std::vector<std::string>& descs) {
  std::string s;
  for (auto& d : descs) s += d.empty() ? "Ljava/lang/Object;" : d;
  return s;
}

// Reflection on java.lang.Class, java.lang.reflect.Method and friends; the ids are looked up per
// call (the lookups are cheap next to the reflective search itself).
struct Reflection {
  JNIEnv* env;
  LocalRef<jclass> classClass, executableClass, methodClass, memberClass, modifierClass, fieldClass;
  jmethodID getMethods, getConstructors, getField, getParameterTypes, getReturnType, getName, getModifiers,
      fieldType, isStatic;

  explicit Reflection(JNIEnv* e) : env(e) {
    classClass = AndroidJNI::FindClass(env, "java/lang/Class");
    executableClass = AndroidJNI::FindClass(env, "java/lang/reflect/Executable");
    methodClass = AndroidJNI::FindClass(env, "java/lang/reflect/Method");
    memberClass = AndroidJNI::FindClass(env, "java/lang/reflect/Member");
    modifierClass = AndroidJNI::FindClass(env, "java/lang/reflect/Modifier");
    fieldClass = AndroidJNI::FindClass(env, "java/lang/reflect/Field");
    getMethods = env->GetMethodID(classClass.get(), "getMethods", "()[Ljava/lang/reflect/Method;");
    getConstructors = env->GetMethodID(classClass.get(), "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    getField = env->GetMethodID(classClass.get(), "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    getParameterTypes = env->GetMethodID(executableClass.get(), "getParameterTypes", "()[Ljava/lang/Class;");
    getReturnType = env->GetMethodID(methodClass.get(), "getReturnType", "()Ljava/lang/Class;");
    getName = env->GetMethodID(memberClass.get(), "getName", "()Ljava/lang/String;");
    getModifiers = env->GetMethodID(memberClass.get(), "getModifiers", "()I");
    fieldType = env->GetMethodID(fieldClass.get(), "getType", "()Ljava/lang/Class;");
    isStatic = env->GetStaticMethodID(modifierClass.get(), "isStatic", "(I)Z");
    AndroidJNI::CheckException(env);
  }

  bool IsStatic(jobject member) {
    jint mods = env->CallIntMethod(member, getModifiers);
    AndroidJNI::CheckException(env);
    bool s = env->CallStaticBooleanMethod(modifierClass.get(), isStatic, mods);
    AndroidJNI::CheckException(env);
    return s;
  }
  std::string Name(jobject member) {
    LocalRef<jstring> n(env, static_cast<jstring>(env->CallObjectMethod(member, getName)));
    AndroidJNI::CheckException(env);
    return AndroidJNI::GetString(env, n.get()).value_or("");
  }
  LocalRef<jclass> ClassResult(jobject target, jmethodID m) {
    LocalRef<jclass> c(env, static_cast<jclass>(env->CallObjectMethod(target, m)));
    AndroidJNI::CheckException(env);
    return c;
  }
};

// Whether a null passed as `declared` (a reference descriptor) fits a parameter of class `param`,
// as the Java compiler would pick: the declared class must be assignable to the parameter. Without
// this a null String could land on append(char[]) or append(StringBuffer), and the kept method
// would then get the non-null Strings of later calls of the same shape.
bool NullFits(JNIEnv* env, const std::string& declared, jclass param) {
  LocalRef<jclass> cls;
  if (declared.front() == '[') {
    cls = LocalRef<jclass>(env, env->FindClass(declared.c_str()));
    env->ExceptionClear();
  } else {
    try {
      cls = AndroidJNI::FindClass(env, std::string_view(declared).substr(1, declared.size() - 2));
    } catch (const AndroidJavaException&) {
      return false;  // a class that cannot be found is no parameter's subclass
    }
  }
  return cls && env->IsAssignableFrom(cls.get(), param);
}

// Whether `member` (a public method or constructor) takes these arguments; fills its parameter
// descriptors.
bool Accepts(Reflection& r, jobject member, const Args& args, std::string& params) {
  LocalRef<jobjectArray> types(r.env, static_cast<jobjectArray>(r.env->CallObjectMethod(member, r.getParameterTypes)));
  AndroidJNI::CheckException(r.env);
  jsize n = r.env->GetArrayLength(types.get());
  if (static_cast<size_t>(n) != args.descriptors().size()) return false;
  params.clear();
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jclass> p(r.env, static_cast<jclass>(r.env->GetObjectArrayElement(types.get(), i)));
    std::string pd = AndroidJNI::DescriptorOf(r.env, p.get());
    const std::string& ad = args.descriptors()[i];
    if (IsPrimitiveDescriptor(ad) || IsPrimitiveDescriptor(pd)) {
      if (ad != pd) return false;
    } else if (jobject v = args.values()[i].l; ad != pd) {
      // A value is matched by what it is; a null by the class it is passed as (any, untyped).
      if (v ? !r.env->IsInstanceOf(v, p.get()) : !ad.empty() && !NullFits(r.env, ad, p.get())) return false;
    }
    params += pd;
  }
  return true;
}

// Methods and fields found by name, kept for the next lookup of the same shape: the reflective
// search walks every public member of the class through Java calls (tens of microseconds), a kept
// one is a map lookup and a few identity checks. An entry holds its class and the classes of its
// object arguments' values by global reference, so its ids stay valid and a class that held them
// cannot be mistaken for a later one.
class MemberCache {
 public:
  std::optional<Target> Find(JNIEnv* env, const std::string& key, jclass cls, const std::vector<jclass>& valueClasses) {
    std::lock_guard lock(mu_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    for (const Kept& k : it->second) {
      if (Matches(env, k, cls, valueClasses)) return k.target;
    }
    return std::nullopt;
  }

  void Keep(JNIEnv* env, const std::string& key, jclass cls, const std::vector<jclass>& valueClasses, const Target& t) {
    Kept k;
    k.cls = AndroidJNI::MakeGlobal(env, cls);
    for (jclass c : valueClasses) k.valueClasses.push_back(AndroidJNI::MakeGlobal(env, c));
    k.target = t;
    std::lock_guard lock(mu_);
    std::vector<Kept>& shapes = entries_[key];
    // One name and shape called on many classes: keep the latest few.
    if (shapes.size() >= kPerKey) shapes.erase(shapes.begin());
    shapes.push_back(std::move(k));
  }

  void Clear() {
    std::unordered_map<std::string, std::vector<Kept>> gone;
    std::lock_guard lock(mu_);
    gone.swap(entries_);
  }

 private:
  static constexpr size_t kPerKey = 16;
  struct Kept {
    GlobalRef cls;
    std::vector<GlobalRef> valueClasses;
    Target target;
  };

  static bool Same(JNIEnv* env, const GlobalRef& kept, jclass cls) {
    if (!kept || !cls) return !kept && !cls;
    return env->IsSameObject(kept.get(), cls);
  }
  static bool Matches(JNIEnv* env, const Kept& k, jclass cls, const std::vector<jclass>& valueClasses) {
    if (!Same(env, k.cls, cls) || k.valueClasses.size() != valueClasses.size()) return false;
    for (size_t i = 0; i < valueClasses.size(); ++i) {
      if (!Same(env, k.valueClasses[i], valueClasses[i])) return false;
    }
    return true;
  }

  std::mutex mu_;
  std::unordered_map<std::string, std::vector<Kept>> entries_;
};

// Never destroyed: its global references must not be released after the VM is gone.
MemberCache& Members() {
  static MemberCache* cache = new MemberCache;
  return *cache;
}

std::atomic<size_t> gReflectiveSearches{0};

// What a method lookup depends on besides the classes: kind, name, parameter descriptors, result.
std::string MethodKey(bool isStatic, const std::string& name, const Args& args, const std::string& result) {
  std::string key = isStatic ? "S " : "I ";
  key += name;
  key += '(';
  for (auto& d : args.descriptors()) key += d.empty() ? "*" : d;
  key += ')';
  key += result.empty() ? "*" : result;
  return key;
}

std::string FieldKey(const std::string& name, const std::string& type) {
  return "F " + name + ":" + (type.empty() ? "*" : type);
}

[[noreturn]] void ThrowNoMethod(JNIEnv* env, jclass cls, bool isStatic, const std::string& name, const Args& args,
                                const std::string& result) {
  std::string className = AndroidJNI::DescriptorOf(env, cls);
  throw AndroidJavaException("java.lang.NoSuchMethodError: no " + std::string(isStatic ? "static" : "non-static") +
                             " method with name='" + name + "' signature='(" + JoinDescriptors(args.descriptors()) +
                             ")" + (result.empty() ? "<object>" : result) + "' in class " + className);
}

}  // namespace

Args::~Args() {
  for (jobject r : locals_) env_->DeleteLocalRef(r);
}

void Args::AddPrimitive(const char* sig, jvalue v) {
  descs_.emplace_back(sig);
  values_.push_back(v);
  valueClasses_.push_back(nullptr);
}

void Args::AddLocal(const char* sig, jobject local) {
  locals_.push_back(local);
  jvalue v{};
  v.l = local;
  descs_.emplace_back(sig);
  values_.push_back(v);
  valueClasses_.push_back(nullptr);  // a String or an array of exactly its descriptor's class
}

void Args::AddText(std::string_view s) { AddLocal("Ljava/lang/String;", AndroidJNI::NewString(env_, s).release()); }

void Args::AddNullText() {
  jvalue v{};
  v.l = nullptr;
  descs_.emplace_back("Ljava/lang/String;");
  values_.push_back(v);
  valueClasses_.push_back(nullptr);
}

void Args::AddObject(const AndroidJavaObject& o) {
  jvalue v{};
  v.l = o.Raw();
  descs_.push_back(o.ArgDescriptor(env_));
  values_.push_back(v);
  jclass cls = nullptr;
  if (v.l) {
    cls = env_->GetObjectClass(v.l);
    locals_.push_back(cls);
  }
  valueClasses_.push_back(cls);
}

void Args::AddStringArray(const std::vector<std::string>& v) {
  AddLocal("[Ljava/lang/String;", AndroidJNI::NewStringArray(env_, v).release());
}

namespace {

Target SearchMethod(JNIEnv* env, jclass cls, bool isStatic, const std::string& name, const Args& args,
                    const std::string& result) {
  bool known = !result.empty() && FitsCString(name);
  for (auto& d : args.descriptors()) known = known && !d.empty();
  if (known) {
    std::string sig = "(" + JoinDescriptors(args.descriptors()) + ")" + result;
    jmethodID m = isStatic ? env->GetStaticMethodID(cls, name.c_str(), sig.c_str())
                           : env->GetMethodID(cls, name.c_str(), sig.c_str());
    if (m) return {m, nullptr, result};
    env->ExceptionClear();
  }
  // No exact match: search the public methods by name and assignable arguments.
  ++gReflectiveSearches;
  Reflection r(env);
  bool ctor = name == "<init>";
  LocalRef<jobjectArray> members(env, static_cast<jobjectArray>(env->CallObjectMethod(cls, ctor ? r.getConstructors : r.getMethods)));
  AndroidJNI::CheckException(env);
  jsize n = env->GetArrayLength(members.get());
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jobject> m(env, env->GetObjectArrayElement(members.get(), i));
    if (!ctor && (r.Name(m.get()) != name || r.IsStatic(m.get()) != isStatic)) continue;
    std::string params;
    if (!Accepts(r, m.get(), args, params)) continue;
    std::string ret = "V";
    if (!ctor) ret = AndroidJNI::DescriptorOf(env, r.ClassResult(m.get(), r.getReturnType).get());
    if (result.empty() ? IsPrimitiveDescriptor(ret) : ret != result) continue;
    jmethodID id = env->FromReflectedMethod(m.get());
    AndroidJNI::CheckException(env);
    return {id, nullptr, ret};
  }
  ThrowNoMethod(env, cls, isStatic, name, args, result);
}

Target SearchStaticField(JNIEnv* env, jclass cls, const std::string& name, const std::string& type) {
  if (!type.empty() && FitsCString(name)) {
    if (jfieldID f = env->GetStaticFieldID(cls, name.c_str(), type.c_str())) return {nullptr, f, type};
    env->ExceptionClear();
  }
  ++gReflectiveSearches;
  Reflection r(env);
  LocalRef<jstring> jname = AndroidJNI::NewString(env, name);
  LocalRef<jobject> field(env, env->CallObjectMethod(cls, r.getField, jname.get()));
  AndroidJNI::CheckException(env);
  std::string actual = AndroidJNI::DescriptorOf(env, r.ClassResult(field.get(), r.fieldType).get());
  bool fits = type.empty() ? !IsPrimitiveDescriptor(actual) : actual == type;
  if (!fits || !r.IsStatic(field.get())) {
    throw AndroidJavaException("java.lang.NoSuchFieldError: no static field with name='" + name + "' signature='" +
                               (type.empty() ? "<object>" : type) + "' in class " + AndroidJNI::DescriptorOf(env, cls) +
                               " (it is " + (r.IsStatic(field.get()) ? "" : "non-static ") + actual + ")");
  }
  jfieldID f = env->FromReflectedField(field.get());
  AndroidJNI::CheckException(env);
  return {nullptr, f, actual};
}

}  // namespace

Target ResolveMethod(JNIEnv* env, jclass cls, bool isStatic, const std::string& name, const Args& args,
                     const std::string& result) {
  std::string key = MethodKey(isStatic, name, args, result);
  if (std::optional<Target> kept = Members().Find(env, key, cls, args.valueClasses())) return *kept;
  Target t = SearchMethod(env, cls, isStatic, name, args, result);
  Members().Keep(env, key, cls, args.valueClasses(), t);
  return t;
}

Target ResolveStaticField(JNIEnv* env, jclass cls, const std::string& name, const std::string& type) {
  std::string key = FieldKey(name, type);
  if (std::optional<Target> kept = Members().Find(env, key, cls, {})) return *kept;
  Target t = SearchStaticField(env, cls, name, type);
  Members().Keep(env, key, cls, {}, t);
  return t;
}

size_t ReflectiveSearches() { return gReflectiveSearches.load(); }

void ForgetResolvedMembers() { Members().Clear(); }

jvalue Invoke(JNIEnv* env, jobject target, jclass cls, bool isStatic, jmethodID m, Kind kind, const jvalue* a) {
  jvalue v{};
  if (isStatic) {
    switch (kind) {
      case Kind::Void: env->CallStaticVoidMethodA(cls, m, a); break;
      case Kind::Boolean: v.z = env->CallStaticBooleanMethodA(cls, m, a); break;
      case Kind::Byte: v.b = env->CallStaticByteMethodA(cls, m, a); break;
      case Kind::Short: v.s = env->CallStaticShortMethodA(cls, m, a); break;
      case Kind::Int: v.i = env->CallStaticIntMethodA(cls, m, a); break;
      case Kind::Long: v.j = env->CallStaticLongMethodA(cls, m, a); break;
      case Kind::Float: v.f = env->CallStaticFloatMethodA(cls, m, a); break;
      case Kind::Double: v.d = env->CallStaticDoubleMethodA(cls, m, a); break;
      case Kind::Object: v.l = env->CallStaticObjectMethodA(cls, m, a); break;
    }
  } else {
    switch (kind) {
      case Kind::Void: env->CallVoidMethodA(target, m, a); break;
      case Kind::Boolean: v.z = env->CallBooleanMethodA(target, m, a); break;
      case Kind::Byte: v.b = env->CallByteMethodA(target, m, a); break;
      case Kind::Short: v.s = env->CallShortMethodA(target, m, a); break;
      case Kind::Int: v.i = env->CallIntMethodA(target, m, a); break;
      case Kind::Long: v.j = env->CallLongMethodA(target, m, a); break;
      case Kind::Float: v.f = env->CallFloatMethodA(target, m, a); break;
      case Kind::Double: v.d = env->CallDoubleMethodA(target, m, a); break;
      case Kind::Object: v.l = env->CallObjectMethodA(target, m, a); break;
    }
  }
  if (env->ExceptionCheck()) {
    if (kind == Kind::Object && v.l) env->DeleteLocalRef(v.l);
    AndroidJNI::CheckException(env);
  }
  return v;
}

jvalue ReadStatic(JNIEnv* env, jclass cls, jfieldID f, Kind kind) {
  jvalue v{};
  switch (kind) {
    case Kind::Void: break;
    case Kind::Boolean: v.z = env->GetStaticBooleanField(cls, f); break;
    case Kind::Byte: v.b = env->GetStaticByteField(cls, f); break;
    case Kind::Short: v.s = env->GetStaticShortField(cls, f); break;
    case Kind::Int: v.i = env->GetStaticIntField(cls, f); break;
    case Kind::Long: v.j = env->GetStaticLongField(cls, f); break;
    case Kind::Float: v.f = env->GetStaticFloatField(cls, f); break;
    case Kind::Double: v.d = env->GetStaticDoubleField(cls, f); break;
    case Kind::Object: v.l = env->GetStaticObjectField(cls, f); break;
  }
  AndroidJNI::CheckException(env);
  return v;
}

std::vector<std::string> Result<std::vector<std::string>>::From(JNIEnv* env, jvalue v) {
  LocalRef<jobjectArray> a(env, static_cast<jobjectArray>(v.l));
  std::vector<std::string> out;
  jsize n = a ? env->GetArrayLength(a.get()) : 0;
  for (jsize i = 0; i < n; ++i) {
    LocalRef<jstring> s(env, static_cast<jstring>(env->GetObjectArrayElement(a.get(), i)));
    AndroidJNI::CheckException(env);
    out.push_back(AndroidJNI::GetString(env, s.get()).value_or(""));
  }
  return out;
}

AndroidJavaObject Result<AndroidJavaObject>::From(JNIEnv* env, jvalue v) { return AndroidJavaObject::FromLocal(env, v.l); }

}  // namespace jni_detail

AndroidJavaObject AndroidJavaObject::FromLocal(JNIEnv* env, jobject local) {
  LocalRef<jobject> owner(env, local);
  return Borrow(env, local);
}

AndroidJavaObject AndroidJavaObject::Borrow(JNIEnv* env, jobject ref) {
  AndroidJavaObject o;
  o.ref_ = AndroidJNI::MakeGlobal(env, ref);
  return o;
}

AndroidJavaObject AndroidJavaObject::NewString(std::string_view text) {
  JNIEnv* env = AndroidJNI::Env();
  return FromLocal(env, AndroidJNI::NewString(env, text).release());
}

AndroidJavaObject AndroidJavaObject::As(std::string_view className) const {
  AndroidJavaObject o = *this;
  std::string d(className);
  for (char& c : d) if (c == '.') c = '/';
  o.declared_ = (!d.empty() && d[0] == '[') ? d : "L" + d + ";";
  return o;
}

std::string AndroidJavaObject::ArgDescriptor(JNIEnv* env) const {
  if (!declared_.empty() || IsNull()) return declared_;
  LocalRef<jclass> cls(env, env->GetObjectClass(Raw()));
  return AndroidJNI::DescriptorOf(env, cls.get());
}

std::string AndroidJavaObject::ClassName() const {
  if (IsNull()) return "null";
  return AndroidJNI::ClassNameOf(AndroidJNI::Env(), Raw());
}

std::optional<std::string> AndroidJavaObject::StringValue() const {
  if (IsNull()) return std::nullopt;
  JNIEnv* env = AndroidJNI::Env();
  LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
  AndroidJNI::CheckException(env);
  if (!env->IsInstanceOf(Raw(), stringClass.get()))
    throw AndroidJavaException("java.lang.ClassCastException: " + ClassName() + " is not a java.lang.String");
  return AndroidJNI::GetString(env, static_cast<jstring>(Raw()));
}

void AndroidJavaObject::RequireObject(const std::string& what) const {
  if (IsNull()) throw AndroidJavaException("java.lang.NullPointerException: " + what + " called on a null Java object");
}

AndroidJavaClass::AndroidJavaClass(std::string_view className) : name_(className) {
  JNIEnv* env = AndroidJNI::Env();
  LocalRef<jclass> cls = AndroidJNI::FindClass(env, className);
  ref_ = AndroidJNI::MakeGlobal(env, cls.get());
}

}  // namespace engine
