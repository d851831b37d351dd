#include "engine/android/java_proxy.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/android/proxy_natives.h"
#include "engine/core/engine.h"
#include "engine/core/guarded_call.h"

namespace engine {

namespace {

struct Entry {
  AndroidJavaProxy::Handler handler;
  bool oneShot = false;
  std::mutex mu;
  std::condition_variable idle;
  bool alive = true;
  int running = 0;
};

struct Registry {
  std::mutex mu;
  std::unordered_map<int64_t, std::shared_ptr<Entry>> entries;
  int64_t next = 1;
  bool nativesRegistered = false;
};
// Never destroyed: Java threads may still call in while the process exits.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

// Entries whose handler runs on this thread, innermost last.
thread_local std::vector<Entry*> tRunning;

int64_t Register(AndroidJavaProxy::Handler handler, bool oneShot) {
  auto e = std::make_shared<Entry>();
  e->handler = std::move(handler);
  e->oneShot = oneShot;
  Registry& r = R();
  std::lock_guard lock(r.mu);
  int64_t id = r.next++;
  r.entries.emplace(id, std::move(e));
  return id;
}

void Unregister(int64_t id) {
  std::shared_ptr<Entry> e;
  {
    Registry& r = R();
    std::lock_guard lock(r.mu);
    if (auto it = r.entries.find(id); it != r.entries.end()) {
      e = it->second;
      r.entries.erase(it);
    }
  }
  if (!e) return;
  int own = static_cast<int>(std::count(tRunning.begin(), tRunning.end(), e.get()));
  std::unique_lock lock(e->mu);
  e->alive = false;
  e->idle.wait(lock, [&] { return e->running <= own; });
}

// Throws a new `className`(text). The text is made a String of its own rather than handed to
// ThrowNew, which reads modified UTF-8: text that is not valid UTF-8 would be misread (or, under
// CheckJNI, abort the process).
void ThrowToJava(JNIEnv* env, const char* className, const std::string& text) noexcept {
  try {
    LocalRef<jclass> cls = AndroidJNI::FindClass(env, className);
    jmethodID init = env->GetMethodID(cls.get(), "<init>", "(Ljava/lang/String;)V");
    AndroidJNI::CheckException(env);
    LocalRef<jstring> message = AndroidJNI::NewString(env, text);
    LocalRef<jthrowable> t(env, static_cast<jthrowable>(env->NewObject(cls.get(), init, message.get())));
    AndroidJNI::CheckException(env);
    env->Throw(t.get());
  } catch (const AndroidJavaException& e) {
    // Making it failed (out of memory, say): that failure goes to the caller instead.
    if (e.throwable()) env->Throw(e.throwable());
  } catch (...) {
  }
}

// The report of a native entry whose C++ side failed: the failure goes to the Java caller as a
// Java exception, never as a C++ one. A Java throwable carried by the failure is thrown as itself;
// anything else becomes a java.lang.RuntimeException with the C++ message. Called only while that
// failure is being handled.
void ThrowFailureToJava(JNIEnv* env, const std::string& message) noexcept {
  jthrowable carried = nullptr;
  try {
    throw;
  } catch (const AndroidJavaException& e) {
    carried = e.throwable();
  } catch (...) {
  }
  if (carried) env->Throw(carried);
  else ThrowToJava(env, "java/lang/RuntimeException", message);
}

// Takes one running call of `e` for the calling thread; false when the entry is gone or released.
bool EnterCall(Entry& e) {
  std::lock_guard lock(e.mu);
  if (!e.alive) return false;
  ++e.running;
  return true;
}

// Marks the calling thread as running a call of `e` for as long as it lives.
class RunningCall {
 public:
  explicit RunningCall(std::shared_ptr<Entry> e) : e_(std::move(e)) { tRunning.push_back(e_.get()); }
  ~RunningCall() {
    tRunning.pop_back();
    {
      std::lock_guard lock(e_->mu);
      --e_->running;
    }
    e_->idle.notify_all();
  }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;

 private:
  std::shared_ptr<Entry> e_;
};

std::shared_ptr<Entry> Find(int64_t handle) {
  Registry& r = R();
  std::lock_guard lock(r.mu);
  auto it = r.entries.find(handle);
  if (it == r.entries.end()) return nullptr;
  std::shared_ptr<Entry> e = it->second;
  if (e->oneShot) r.entries.erase(it);
  return e;
}

jobject JNICALL InvokeNative(JNIEnv* env, jobject, jlong handle, jstring jmethod, jobjectArray jargs) {
  jobject result = nullptr;
  engine::GuardedCallReport(
      [&] {
        // A proxy whose native side is gone (its owner released it, or a one-shot that already
        // ran) ignores the call, as a listener without a delegate does: the Java caller gets the
        // default value of its result type. Throwing there would end a Java thread that does not
        // expect it.
        std::shared_ptr<Entry> e = Find(handle);
        if (!e || !EnterCall(*e)) return;
        RunningCall running(e);
        std::string method = AndroidJNI::GetString(env, jmethod).value_or("");
        std::vector<AndroidJavaObject> args;
        jsize n = jargs ? env->GetArrayLength(jargs) : 0;
        args.reserve(static_cast<size_t>(n));
        for (jsize i = 0; i < n; ++i) args.push_back(AndroidJavaObject::FromLocal(env, env->GetObjectArrayElement(jargs, i)));
        AndroidJavaObject r = e->handler(method, args);
        if (r) result = env->NewLocalRef(r.Raw());
      },
      [&](const std::string& message) { ThrowFailureToJava(env, message); });
  return result;
}

// The Java object of a proxy was collected: its native side goes with it (when its owner has not
// released it before).
void JNICALL ReleaseNative(JNIEnv* env, jclass, jlong handle) {
  engine::GuardedCallReport([&] { Unregister(handle); },
                            [&](const std::string& message) { ThrowFailureToJava(env, message); });
}

void JNICALL SendMessageNative(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
  engine::GuardedCallReport(
      [&] {
        Engine::SendMessage(AndroidJNI::GetString(env, object).value_or(""),
                            AndroidJNI::GetString(env, method).value_or(""), AndroidJNI::GetString(env, text).value_or(""));
      },
      [&](const std::string& message) { ThrowFailureToJava(env, message); });
}

void EnsureProxyNatives(JNIEnv* env) {
  Registry& r = R();
  std::lock_guard lock(r.mu);
  if (r.nativesRegistered) return;
  LocalRef<jclass> cls = AndroidJNI::FindClass(env, AndroidJNI::kProxyHandlerClass);
  JNINativeMethod m[] = {
      {const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&InvokeNative)},
      {const_cast<char*>("releaseNative"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&ReleaseNative)},
  };
  env->RegisterNatives(cls.get(), m, 2);
  AndroidJNI::CheckException(env);
  r.nativesRegistered = true;
}

AndroidJavaObject MakeProxy(JNIEnv* env, const std::string& interfaceName, int64_t id) {
  EnsureProxyNatives(env);
  LocalRef<jclass> iface = AndroidJNI::FindClass(env, interfaceName);
  LocalRef<jclass> handlerClass = AndroidJNI::FindClass(env, AndroidJNI::kProxyHandlerClass);
  jmethodID create = env->GetStaticMethodID(handlerClass.get(), "create", "(Ljava/lang/Class;J)Ljava/lang/Object;");
  AndroidJNI::CheckException(env);
  jobject proxy = env->CallStaticObjectMethod(handlerClass.get(), create, iface.get(), static_cast<jlong>(id));
  LocalRef<jobject> local(env, proxy);
  AndroidJNI::CheckException(env);
  return AndroidJavaObject::FromLocal(env, local.release()).As(interfaceName);
}

}  // namespace

namespace jni_detail {
void RegisterPlayerNatives(JNIEnv* env) {
  LocalRef<jclass> cls;
  try {
    cls = AndroidJNI::FindClass(env, AndroidJNI::kPlayerClass);
  } catch (const AndroidJavaException&) {
    return;  // no player class on this class path: nothing sends messages
  }
  JNINativeMethod m{const_cast<char*>("nativeSendMessage"),
                    const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                    reinterpret_cast<void*>(&SendMessageNative)};
  if (env->RegisterNatives(cls.get(), &m, 1) != JNI_OK) env->ExceptionClear();
}
}  // namespace jni_detail

AndroidJavaProxy::AndroidJavaProxy(const std::string& interfaceName, Handler handler) : interface_(interfaceName) {
  JNIEnv* env = AndroidJNI::Env();
  id_ = Register(std::move(handler), false);
  try {
    object_ = MakeProxy(env, interfaceName, id_);
  } catch (...) {
    Unregister(id_);
    throw;
  }
}

AndroidJavaProxy::~AndroidJavaProxy() { Unregister(id_); }

namespace {
// A one-shot Runnable proxy and its registry id.
std::pair<AndroidJavaObject, int64_t> MakeRunnable(std::function<void()> fn) {
  JNIEnv* env = AndroidJNI::Env();
  int64_t id = Register(
      [fn = std::move(fn)](const std::string& method, const std::vector<AndroidJavaObject>&) {
        if (method == "run") fn();
        return AndroidJavaObject();
      },
      true);
  try {
    return {MakeProxy(env, "java.lang.Runnable", id), id};
  } catch (...) {
    Unregister(id);
    throw;
  }
}
}  // namespace

AndroidJavaObject AndroidJavaProxy::Runnable(std::function<void()> fn) { return MakeRunnable(std::move(fn)).first; }

void AndroidJavaProxy::RunOnUiThread(const AndroidJavaObject& activity, std::function<void()> fn) {
  auto [runnable, id] = MakeRunnable(std::move(fn));
  try {
    activity.Call<void>("runOnUiThread", runnable);
  } catch (...) {
    Unregister(id);  // it was not posted: nothing will run it
    throw;
  }
}

size_t AndroidJavaProxy::LiveCount() {
  Registry& r = R();
  std::lock_guard lock(r.mu);
  return r.entries.size();
}

}  // namespace engine
