/*
 * Gives the engine one way into the Java VM, whether the process was started by Java or has to
 * start a VM itself. A VM arrives through JNI_OnLoad and AdoptVM, or on desktop is created at the
 * first call of VM. Env builds on that and attaches the calling thread when needed, and the
 * string, class and array helpers work with the JNIEnv it returns. Java exceptions are turned into
 * AndroidJavaException by CheckException, which has to run before further ordinary JNI calls. The
 * VM pointer and class loader are shared by all threads.
 */
#include "engine/android/android_jni.h"

#include "engine/core/utf8.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <unistd.h>

#include "engine/android/proxy_natives.h"
#include "engine/core/settings.h"

namespace engine {

namespace {

struct VmState {
  std::mutex mu;
  // Allows a single attempt to start a desktop VM; if that yields none, later calls do not try
  // again, though AdoptVM can still supply one.
  std::once_flag desktopOnce;
  JavaVM* vm = nullptr;
  // On Android, classes of the app are not visible to FindClass on threads that native code
  // attached; lookups then go through the class loader taken at library load.
  jobject classLoader = nullptr;
  // Set together with classLoader; FindClass uses the loader only when both are present.
  jmethodID loadClass = nullptr;
};

// Never destroyed: global references held by static objects are released during process exit.
VmState& S() {
  static VmState* s = new VmState;
  return *s;
}

// Detaches, when the thread ends, a thread that Env() attached.
struct ThreadDetacher {
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    // The VM requires an attached native thread to detach before it exits. `vm` stays null on
    // threads that were attached by someone else, and those are left alone.
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadDetacher tDetacher;

std::vector<std::string> SplitBlanks(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // Splits at white space with no quoting, so an option that contains a blank cannot be passed.
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The configured class path: the environment variable when it is set, else the setting, whose
// relative entries are taken from the settings file's folder.
std::string ConfiguredClassPath() {
  // A variable that is set but empty also counts: it returns an empty path, which means no VM,
  // without looking at the setting.
  if (const char* env = std::getenv("QUORVELLA_JVM_CLASSPATH")) return env;
  std::optional<std::string> setting;
  try {
    setting = Settings::Find("jvm_class_path");
  } catch (const std::exception&) {
    // Settings that cannot be read are treated like a missing class path.
    return {};
  }
  if (!setting || setting->empty()) return {};
  std::string folder = Settings::Folder();
  std::string out;
  std::stringstream in(*setting);
  // With the folder /opt/app, "lib/a.jar::/x/b.jar" becomes "/opt/app/lib/a.jar:/x/b.jar": the
  // empty entry is dropped and the absolute one kept.
  for (std::string entry; std::getline(in, entry, ':');) {
    if (entry.empty()) continue;
    std::filesystem::path p(entry);
    if (p.is_relative() && !folder.empty()) p = std::filesystem::path(folder) / p;
    if (!out.empty()) out += ':';
    out += p.string();
  }
  return out;
}

#if !defined(__ANDROID__)
JavaVM* StartDesktopVM() {
  std::string classPath = ConfiguredClassPath();
  if (classPath.empty()) return nullptr;
  // -Xrs makes the VM use fewer operating system signals, which leaves them to the host process.
  std::vector<std::string> texts = {"-Djava.class.path=" + classPath, "-Xrs"};
  if (const char* extra = std::getenv("QUORVELLA_JVM_OPTIONS")) {
    for (auto& o : SplitBlanks(extra)) texts.push_back(o);
  }
  // The options point into the strings of `texts`, so `texts` must be complete before this loop
  // and must outlive the creation call.
  std::vector<JavaVMOption> options(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    options[i].optionString = texts[i].data();
    options[i].extraInfo = nullptr;
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  // An option the VM does not know makes the creation fail, and the caller then gets null.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
  // The creating thread stays attached; only a thread other than the process's main thread is
  // detached when it ends.
  if (getpid() != gettid()) tDetacher.vm = vm;
  return vm;
}
#endif

void RegisterEngineNatives(JavaVM* vm) {
  JNIEnv* env = nullptr;
  // GetEnv does not attach, so on a thread the VM does not know nothing is registered.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
  jni_detail::RegisterPlayerNatives(env);
}

// The qualification matters: a plain AppendUtf8 here would find this function itself and recurse
// without end.
void AppendUtf8(std::string& out, char32_t cp) { engine::AppendUtf8(out, cp); }

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough room for any input, as a UTF-8 sequence never gives more UTF-16 units than it has
  // bytes.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t len = engine::DecodeUtf8(s, i, cp);
    if (len == 0) {
      // An undecodable byte becomes one replacement character and decoding resumes at the next
      // byte, so bad input neither fails nor stalls the loop.
      out += u'\uFFFD';
      ++i;
      continue;
    }
    // Code points past the 16-bit range need a surrogate pair: U+1F600 less 0x10000 is 0xF600,
    // which gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(const jchar* p, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = p[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      // The reverse step: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // increment skips the low half, which is already used.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    AppendUtf8(out, c);
  }
  return out;
}

// "java.lang.IllegalStateException: text", as Throwable.toString gives it.
std::string ThrowableText(JNIEnv* env, jthrowable t) {
  LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
  jmethodID toString = objectClass ? env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;") : nullptr;
  if (toString) {
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(t, toString)));
    if (!env->ExceptionCheck()) {
      if (auto s = AndroidJNI::GetString(env, text.get())) return *s;
    }
  }
  // Reached when the class, the method or the text could not be had. The exception raised on the
  // way is dropped so that it does not disturb later JNI calls.
  env->ExceptionClear();
  return "java.lang.Throwable (its text could not be read)";
}

void ReleaseGlobal(jobject ref) {
  JavaVM* vm = S().vm;
  if (!ref || !vm) return;
  JNIEnv* env = nullptr;
  // The last owner may let go on any thread, including one unknown to the VM. Such a thread is
  // attached just for the deletion and detached again, which leaves it as it was found.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
    env->DeleteGlobalRef(ref);
  } else if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
    env->DeleteGlobalRef(ref);
    vm->DetachCurrentThread();
  }
}

}  // namespace

JavaVM* AndroidJNI::VM() {
  VmState& s = S();
#if !defined(__ANDROID__)
  std::call_once(s.desktopOnce, [&s] {
    {
      // The lock is not held while the VM starts, only around the pointer; call_once is what makes
      // other callers wait for the start to finish.
      std::lock_guard lock(s.mu);
      if (s.vm) return;  // adopted from a hosting process
    }
    JavaVM* vm = StartDesktopVM();
    if (!vm) return;
    {
      std::lock_guard lock(s.mu);
      s.vm = vm;
    }
    // Comes after the pointer is stored, and runs on the creating thread, which the VM has already
    // attached.
    RegisterEngineNatives(vm);
  });
#endif
  std::lock_guard lock(s.mu);
  return s.vm;
}

void AndroidJNI::AdoptVM(JavaVM* vm) {
  VmState& s = S();
  {
    std::lock_guard lock(s.mu);
    s.vm = vm;
  }
  JNIEnv* env = nullptr;
  if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
  // The thread that loads the library sees the app's classes: keep their loader for later lookups.
  LocalRef<jclass> player(env, env->FindClass("org/quorvella/engine/QuorvellaPlayer"));
  if (!player) {
    // The failed lookup leaves an exception pending; cleared, it lets the adoption go on without a
    // loader, and FindClass then asks the JNIEnv directly.
    env->ExceptionClear();
  } else {
    LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
    LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    jmethodID getLoader = env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    LocalRef<jobject> loader(env, env->CallObjectMethod(player.get(), getLoader));
    if (env->ExceptionCheck() || !loader) {
      env->ExceptionClear();
    } else {
      std::lock_guard lock(s.mu);
      // Made global because a local reference would end with this call, while the loader is used
      // later and from other threads.
      s.classLoader = env->NewGlobalRef(loader.get());
      s.loadClass = env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    }
  }
  RegisterEngineNatives(vm);
}

JNIEnv* AndroidJNI::Env() {
  JavaVM* vm = VM();
  if (!vm) throw AndroidJavaException("no Java VM is running in this process");
  JNIEnv* env = nullptr;
  jint r = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (r == JNI_OK) return env;
  // Only a detached thread is worth attaching; any other result, such as an unsupported version,
  // is reported as a failure.
  if (r != JNI_EDETACHED || vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
    throw AndroidJavaException("this thread could not be attached to the Java VM");
  }
  // Set only where this call did the attaching. The thread then stays attached until it ends, so
  // later calls take the short path above.
  tDetacher.vm = vm;
  return env;
}

void AndroidJNI::CheckException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  LocalRef<jthrowable> t(env, env->ExceptionOccurred());
  // Cleared before the text is read, since ThrowableText calls Java methods and that is not
  // allowed while an exception is pending.
  env->ExceptionClear();
  std::string text = ThrowableText(env, t.get());
  // The C++ exception can travel past the life of the local reference, so it carries a global one.
  auto global = std::static_pointer_cast<_jthrowable>(MakeGlobal(env, t.get()));
  throw AndroidJavaException(text, std::move(global));
}

LocalRef<jclass> AndroidJNI::FindClass(JNIEnv* env, std::string_view name) {
  // Names are accepted in both spellings. The loader's loadClass wants "java.lang.String", the JNI
  // lookup "java/lang/String".
  std::string slashed(name), dotted(name);
  for (char& c : slashed) if (c == '.') c = '/';
  for (char& c : dotted) if (c == '/') c = '.';
  // A C string would end at the NUL and name another class.
  if (dotted.find('\0') != std::string::npos) throw AndroidJavaException("java.lang.ClassNotFoundException: " + dotted);
  VmState& s = S();
  jobject loader;
  jmethodID loadClass;
  {
    std::lock_guard lock(s.mu);
    loader = s.classLoader;
    loadClass = s.loadClass;
  }
  jclass cls;
  if (loader && loadClass) {
    LocalRef<jstring> jname = NewString(env, dotted);
    cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, jname.get()));
  } else {
    cls = env->FindClass(slashed.c_str());
  }
  LocalRef<jclass> out(env, cls);
  // An unknown class shows up as a pending Java exception on both roads and is thrown from here.
  CheckException(env);
  if (!out) throw AndroidJavaException("java.lang.ClassNotFoundException: " + dotted);
  return out;
}

GlobalRef AndroidJNI::MakeGlobal(JNIEnv* env, jobject ref) {
  if (!ref) return nullptr;
  jobject g = env->NewGlobalRef(ref);
  if (!g) throw AndroidJavaException("java.lang.OutOfMemoryError: no global reference could be made");
  // ReleaseGlobal is the deleter, so the Java object is kept alive until the last copy of the
  // returned pointer is gone.
  return GlobalRef(g, ReleaseGlobal);
}

LocalRef<jstring> AndroidJNI::NewString(JNIEnv* env, std::string_view utf8) {
  // Goes through UTF-16 because JNI's own NewStringUTF expects modified UTF-8, which writes NUL
  // and characters beyond U+FFFF differently.
  std::u16string u = Utf8ToUtf16(utf8);
  LocalRef<jstring> s(env, env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size())));
  CheckException(env);
  return s;
}

std::optional<std::string> AndroidJNI::GetString(JNIEnv* env, jstring s) {
  // A Java null comes back as no value, which callers can tell from an empty string.
  if (!s) return std::nullopt;
  jsize n = env->GetStringLength(s);
  std::vector<jchar> chars(static_cast<size_t>(n));
  env->GetStringRegion(s, 0, n, chars.data());
  CheckException(env);
  return Utf16ToUtf8(chars.data(), chars.size());
}

LocalRef<jobjectArray> AndroidJNI::NewStringArray(JNIEnv* env, const std::vector<std::string>& values) {
  LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
  CheckException(env);
  // The slots start as null and are filled in order; a failure at any element throws, so no
  // half-filled array is returned.
  LocalRef<jobjectArray> array(env, env->NewObjectArray(static_cast<jsize>(values.size()), stringClass.get(), nullptr));
  CheckException(env);
  for (size_t i = 0; i < values.size(); ++i) {
    LocalRef<jstring> s = NewString(env, values[i]);
    env->SetObjectArrayElement(array.get(), static_cast<jsize>(i), s.get());
    CheckException(env);
  }
  return array;
}

// `elem` is the JNI type letter and `n` counts elements, not bytes: 'I' with n = 3 reads 12 bytes
// from `data`. A letter not listed gives null without an exception. The result is a raw local
// reference that the caller has to release.
jarray AndroidJNI::NewArrayRaw(JNIEnv* env, char elem, jsize n, const void* data) {
  jarray a = nullptr;
  switch (elem) {
    case 'B': a = env->NewByteArray(n); if (a) env->SetByteArrayRegion(static_cast<jbyteArray>(a), 0, n, static_cast<const jbyte*>(data)); break;
    case 'S': a = env->NewShortArray(n); if (a) env->SetShortArrayRegion(static_cast<jshortArray>(a), 0, n, static_cast<const jshort*>(data)); break;
    case 'I': a = env->NewIntArray(n); if (a) env->SetIntArrayRegion(static_cast<jintArray>(a), 0, n, static_cast<const jint*>(data)); break;
    case 'J': a = env->NewLongArray(n); if (a) env->SetLongArrayRegion(static_cast<jlongArray>(a), 0, n, static_cast<const jlong*>(data)); break;
    case 'F': a = env->NewFloatArray(n); if (a) env->SetFloatArrayRegion(static_cast<jfloatArray>(a), 0, n, static_cast<const jfloat*>(data)); break;
    case 'D': a = env->NewDoubleArray(n); if (a) env->SetDoubleArrayRegion(static_cast<jdoubleArray>(a), 0, n, static_cast<const jdouble*>(data)); break;
    default: break;
  }
  if (env->ExceptionCheck()) {
    // CheckException throws, so the array has to be released first; DeleteLocalRef is one of the
    // calls JNI permits while an exception is pending.
    if (a) env->DeleteLocalRef(a);
    CheckException(env);
  }
  return a;
}

// `out` must have room for n elements of the type. Asking for more than the array holds raises a
// Java exception, thrown at the end; a letter not listed leaves `out` untouched.
void AndroidJNI::GetArrayRaw(JNIEnv* env, char elem, jarray a, jsize n, void* out) {
  switch (elem) {
    case 'B': env->GetByteArrayRegion(static_cast<jbyteArray>(a), 0, n, static_cast<jbyte*>(out)); break;
    case 'S': env->GetShortArrayRegion(static_cast<jshortArray>(a), 0, n, static_cast<jshort*>(out)); break;
    case 'I': env->GetIntArrayRegion(static_cast<jintArray>(a), 0, n, static_cast<jint*>(out)); break;
    case 'J': env->GetLongArrayRegion(static_cast<jlongArray>(a), 0, n, static_cast<jlong*>(out)); break;
    case 'F': env->GetFloatArrayRegion(static_cast<jfloatArray>(a), 0, n, static_cast<jfloat*>(out)); break;
    case 'D': env->GetDoubleArrayRegion(static_cast<jdoubleArray>(a), 0, n, static_cast<jdouble*>(out)); break;
    default: break;
  }
  CheckException(env);
}

// Builds the type's JNI signature from Class.getName: int gives "I", java.lang.String gives
// "Ljava/lang/String;".
std::string AndroidJNI::DescriptorOf(JNIEnv* env, jclass cls) {
  LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
  jmethodID getName = env->GetMethodID(classClass.get(), "getName", "()Ljava/lang/String;");
  jmethodID isPrimitive = env->GetMethodID(classClass.get(), "isPrimitive", "()Z");
  CheckException(env);
  LocalRef<jstring> jname(env, static_cast<jstring>(env->CallObjectMethod(cls, getName)));
  CheckException(env);
  std::string name = GetString(env, jname.get()).value_or("");
  bool primitive = env->CallBooleanMethod(cls, isPrimitive);
  CheckException(env);
  if (primitive) {
    static const std::pair<const char*, const char*> kPrimitives[] = {
        {"int", "I"}, {"boolean", "Z"}, {"byte", "B"}, {"char", "C"}, {"short", "S"},
        {"long", "J"}, {"float", "F"}, {"double", "D"}, {"void", "V"}};
    for (auto& [java, sig] : kPrimitives)
      if (name == java) return sig;
  }
  for (char& c : name) if (c == '.') c = '/';
  // Array names already have descriptor form once the dots are replaced: "[Ljava.lang.String;"
  // becomes "[Ljava/lang/String;" and must not be wrapped again.
  if (!name.empty() && name[0] == '[') return name;
  return "L" + name + ";";
}

std::string AndroidJNI::ClassNameOf(JNIEnv* env, jobject obj) {
  if (!obj) return "null";
  LocalRef<jclass> cls(env, env->GetObjectClass(obj));
  std::string d = DescriptorOf(env, cls.get());
  // Strips the L and the semicolon: "Ljava/lang/String;" ends as java.lang.String. An array keeps
  // its descriptor form, so an int array reads "[I".
  if (d.size() > 2 && d.front() == 'L') d = d.substr(1, d.size() - 2);
  for (char& c : d) if (c == '/') c = '.';
  return d;
}

}  // namespace engine

// Library load on Android: the VM of the app process is handed over here.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::AndroidJNI::AdoptVM(vm);
  // Names the JNI version this library needs; the VM refuses to load a library that returns one it
  // does not support.
  return JNI_VERSION_1_6;
}
