#include "engine/android/java_proxy.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/android/proxy_natives.h"
#include "engine/core/engine.h"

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

void ThrowToJava(JNIEnv* env, const char* className, const std::string& text) {
  LocalRef<jclass> cls(env, env->FindClass(className));
  if (cls) env->ThrowNew(cls.get(), text.c_str());
}

jobject JNICALL InvokeNative(JNIEnv* env, jclass, jlong handle, jstring jmethod, jobjectArray jargs) {
  std::shared_ptr<Entry> e;
  {
    Registry& r = R();
    std::lock_guard lock(r.mu);
    if (auto it = r.entries.find(handle); it != r.entries.end()) {
      e = it->second;
      if (e->oneShot) r.entries.erase(it);
    }
  }
  if (e) {
    std::lock_guard lock(e->mu);
    if (e->alive) ++e->running;
    else e.reset();
  }
  if (!e) {
    ThrowToJava(env, "java/lang/IllegalStateException", "the native side of this proxy has been released");
    return nullptr;
  }
  tRunning.push_back(e.get());
  jobject result = nullptr;
  try {
    std::string method = AndroidJNI::GetString(env, jmethod).value_or("");
    std::vector<AndroidJavaObject> args;
    jsize n = jargs ? env->GetArrayLength(jargs) : 0;
    args.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) args.push_back(AndroidJavaObject::FromLocal(env, env->GetObjectArrayElement(jargs, i)));
    AndroidJavaObject r = e->handler(method, args);
    if (r) result = env->NewLocalRef(r.Raw());
  } catch (const AndroidJavaException& ex) {
    if (ex.throwable()) env->Throw(ex.throwable());
    else ThrowToJava(env, "java/lang/RuntimeException", ex.what());
  } catch (const std::exception& ex) {
    ThrowToJava(env, "java/lang/RuntimeException", ex.what());
  } catch (...) {
    ThrowToJava(env, "java/lang/RuntimeException", "a native proxy handler failed");
  }
  tRunning.pop_back();
  {
    std::lock_guard lock(e->mu);
    --e->running;
  }
  e->idle.notify_all();
  return result;
}

void JNICALL SendMessageNative(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
  try {
    Engine::SendMessage(AndroidJNI::GetString(env, object).value_or(""), AndroidJNI::GetString(env, method).value_or(""),
                        AndroidJNI::GetString(env, text).value_or(""));
  } catch (const std::exception& ex) {
    ThrowToJava(env, "java/lang/RuntimeException", ex.what());
  }
}

void EnsureProxyNatives(JNIEnv* env) {
  Registry& r = R();
  std::lock_guard lock(r.mu);
  if (r.nativesRegistered) return;
  LocalRef<jclass> cls = AndroidJNI::FindClass(env, AndroidJNI::kProxyHandlerClass);
  JNINativeMethod m{const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
                    reinterpret_cast<void*>(&InvokeNative)};
  env->RegisterNatives(cls.get(), &m, 1);
  AndroidJNI::CheckException(env);
  r.nativesRegistered = true;
}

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
