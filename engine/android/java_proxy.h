// Interface proxies: a Java object implementing a named interface whose method calls reach a C++
// handler by method name, on whichever Java thread calls them (java.lang.reflect.Proxy with our own
// InvocationHandler, whose native entry is registered with RegisterNatives). Object's own methods
// (equals, hashCode, toString) are answered on the Java side by identity. The native side of a proxy
// lives until its C++ owner releases it, or, for a one-shot runnable, until it runs or Java has
// collected it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/android/java_object.h"

namespace engine {

class AndroidJavaProxy {
 public:
  // Gets the Java method's name and its arguments (primitives boxed: Integer, Boolean, ...);
  // returns the Java result (null for void). An exception thrown here is thrown to the Java caller:
  // an AndroidJavaException carrying a Java throwable rethrows that throwable, anything else
  // becomes a java.lang.RuntimeException with the C++ message.
  using Handler = std::function<AndroidJavaObject(const std::string& method, const std::vector<AndroidJavaObject>& args)>;

  // Throws AndroidJavaException when there is no VM or the interface cannot be found.
  AndroidJavaProxy(const std::string& interfaceName, Handler handler);
  // After this the Java proxy ignores its calls: each answers the default value of its result type
  // (null, 0, false), as a listener without a delegate. Waits for calls running on other threads
  // to return (a handler may destroy its own proxy).
  ~AndroidJavaProxy();
  AndroidJavaProxy(const AndroidJavaProxy&) = delete;
  AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

  // The Java proxy, passed as its interface.
  const AndroidJavaObject& javaObject() const { return object_; }
  const std::string& interfaceName() const { return interface_; }

  // A java.lang.Runnable whose run() calls `fn` once, on the thread that runs it; `fn` and what it
  // captured are released after that run, or, when Java drops the runnable unrun, on a Java thread
  // once the collector has found the runnable unreachable. Later runs do nothing.
  static AndroidJavaObject Runnable(std::function<void()> fn);
  // Posts `fn` to the activity's UI thread through its "runOnUiThread"; returns at once.
  static void RunOnUiThread(const AndroidJavaObject& activity, std::function<void()> fn);

  // Number of proxies whose native side is alive (one-shot runnables included).
  static size_t LiveCount();

 private:
  std::string interface_;
  int64_t id_ = 0;
  AndroidJavaObject object_;
};

}  // namespace engine
