// The engine's Android interop against the embedded JVM: calls by name with signatures from the
// C++ types, strings and arrays both ways, static fields, Java exceptions, references, thread
// attachment and interface proxies called from Java threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/android/android.h"

using engine::AndroidJavaClass;
using engine::AndroidJavaException;
using engine::AndroidJavaObject;
using engine::AndroidJavaProxy;
using engine::AndroidJNI;

namespace {

std::string FailureText(const std::function<void()>& f) {
  try {
    f();
  } catch (const AndroidJavaException& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(AndroidInterop, EmbeddedVmRunsWithTheConfiguredClassPath) {
  ASSERT_TRUE(AndroidJNI::HasVM());
  EXPECT_EQ(AndroidJNI::VM(), AndroidJNI::VM());  // one VM per process
  AndroidJavaClass system("java.lang.System");
  std::string cp = system.CallStatic<std::string>("getProperty", "java.class.path");
  EXPECT_NE(cp.find("quorvella-engine.jar"), std::string::npos) << cp;
}

TEST(AndroidInterop, StaticCallsTakeTheirSignatureFromTheCppTypes) {
  EXPECT_EQ(AndroidJavaClass("java.lang.Integer").CallStatic<int32_t>("parseInt", "-42"), -42);
  EXPECT_EQ(AndroidJavaClass("java.lang.Math").CallStatic<int32_t>("max", 3, 9), 9);
  EXPECT_EQ(AndroidJavaClass("java.lang.Long").CallStatic<int64_t>("parseLong", "123456789012"), 123456789012LL);
  EXPECT_FLOAT_EQ(AndroidJavaClass("java.lang.Float").CallStatic<float>("parseFloat", "1.5"), 1.5f);
  EXPECT_DOUBLE_EQ(AndroidJavaClass("java.lang.Math").CallStatic<double>("sqrt", 2.0), std::sqrt(2.0));
  // valueOf(boolean) and valueOf(int) are different overloads: the argument type picks one.
  EXPECT_EQ(AndroidJavaClass("java.lang.String").CallStatic<std::string>("valueOf", true), "true");
  EXPECT_EQ(AndroidJavaClass("java.lang.String").CallStatic<std::string>("valueOf", 17), "17");
  EXPECT_TRUE(AndroidJavaClass("java.lang.Boolean").CallStatic<bool>("parseBoolean", "TRUE"));
}

TEST(AndroidInterop, StaticFieldsOfEachKind) {
  EXPECT_EQ(AndroidJavaClass("java.lang.Integer").GetStatic<int32_t>("MAX_VALUE"), 2147483647);
  EXPECT_EQ(AndroidJavaClass("java.io.File").GetStatic<std::string>("separator"), "/");
  AndroidJavaObject t = AndroidJavaClass("java.lang.Boolean").GetStatic<AndroidJavaObject>("TRUE");
  ASSERT_FALSE(t.IsNull());
  EXPECT_EQ(t.ClassName(), "java.lang.Boolean");
  EXPECT_TRUE(t.Call<bool>("booleanValue"));
  // A field asked for with the wrong type is a failure, not a misread.
  EXPECT_NE(FailureText([] { AndroidJavaClass("java.lang.Integer").GetStatic<std::string>("MAX_VALUE"); })
                .find("NoSuchFieldError"),
            std::string::npos);
}

TEST(AndroidInterop, TextCrossesBothWaysAsUnicode) {
  struct Case {
    std::string utf8;
    int utf16Length;
    std::string back;  // what comes back
  };
  const Case cases[] = {
      {"plain", 5, "plain"},
      {"无法获取应用", 6, "无法获取应用"},
      {"x\xF0\x9F\x98\x80y", 4, "x\xF0\x9F\x98\x80y"},     // outside the BMP: a surrogate pair
      {std::string("a\0b", 3), 3, std::string("a\0b", 3)},  // an embedded NUL survives
      {"bad\xFF", 4, "bad\xEF\xBF\xBD"},                    // not UTF-8: U+FFFD
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    AndroidJavaObject s = AndroidJavaObject::NewString(c.utf8);
    EXPECT_EQ(s.Call<int32_t>("length"), c.utf16Length) << c.utf8;
    EXPECT_EQ(s.StringValue(), c.back);
    EXPECT_EQ(s.Call<std::string>("concat", ""), c.back);
  }
  EXPECT_EQ(AndroidJavaObject::NewString("abc").Call<std::string>("toUpperCase"), "ABC");
}

TEST(AndroidInterop, PrimitiveArraysCrossBothWays) {
  AndroidJavaClass arrays("java.util.Arrays");
  EXPECT_EQ(arrays.CallStatic<std::string>("toString", std::vector<int32_t>{1, -2, 3}), "[1, -2, 3]");
  EXPECT_EQ(arrays.CallStatic<std::string>("toString", std::vector<float>{0.5f, -1.0f}), "[0.5, -1.0]");
  EXPECT_EQ(arrays.CallStatic<std::string>("toString", std::vector<uint8_t>{0x00, 0x7F, 0x80, 0xFF}),
            "[0, 127, -128, -1]");
  EXPECT_EQ(arrays.CallStatic<std::string>("toString", std::vector<int64_t>{}), "[]");
  // Bytes coming back keep their bits.
  auto bytes = AndroidJavaObject::NewString("h\xC3\xA9").Call<std::vector<uint8_t>>("getBytes", "UTF-8");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'h', 0xC3, 0xA9}));
  // A String[] argument where the method takes CharSequence...: found by assignability.
  EXPECT_EQ(AndroidJavaClass("java.lang.String")
                .CallStatic<std::string>("join", ",", std::vector<std::string>{"a", "b", "c"}),
            "a,b,c");
  EXPECT_EQ(AndroidJavaObject::NewString("x,y").Call<std::vector<std::string>>("split", ","),
            (std::vector<std::string>{"x", "y"}));
}

TEST(AndroidInterop, ObjectsByNameWithObjectResults) {
  AndroidJavaObject sb = AndroidJavaObject::New("java.lang.StringBuilder", "ab");
  EXPECT_EQ(sb.ClassName(), "java.lang.StringBuilder");
  AndroidJavaObject same = sb.Call<AndroidJavaObject>("append", "cd");
  same.Call<AndroidJavaObject>("append", 5);
  EXPECT_EQ(sb.Call<std::string>("toString"), "abcd5");
  // A typed null argument picks the Object overload.
  EXPECT_EQ(AndroidJavaClass("java.lang.String")
                .CallStatic<std::string>("valueOf", AndroidJavaObject().As("java.lang.Object")),
            "null");
  // A parameter declared as an interface takes an object of an implementing class.
  AndroidJavaObject list = AndroidJavaObject::New("java.util.ArrayList");
  EXPECT_TRUE(list.Call<bool>("add", AndroidJavaObject::NewString("one").As("java.lang.Object")));
  AndroidJavaObject copy = AndroidJavaObject::New("java.util.ArrayList", list);
  EXPECT_EQ(copy.Call<int32_t>("size"), 1);
  EXPECT_EQ(copy.Call<AndroidJavaObject>("get", 0).StringValue(), "one");
}

TEST(AndroidInterop, MembersFoundByNameAreSearchedForOnce) {
  using engine::jni_detail::ReflectiveSearches;
  AndroidJavaObject list = AndroidJavaObject::New("java.util.ArrayList");
  list.Call<bool>("add", AndroidJavaObject::NewString("first").As("java.lang.Object"));
  AndroidJavaClass booleans("java.lang.Boolean");
  struct Lookup {
    const char* what;
    std::function<void()> call;
  };
  const Lookup lookups[] = {
      {"an object result", [&] { EXPECT_EQ(list.Call<AndroidJavaObject>("get", 0).StringValue(), "first"); }},
      {"a static object result", [] {
         EXPECT_EQ(AndroidJavaClass("java.lang.Integer").CallStatic<AndroidJavaObject>("valueOf", 7).Call<int32_t>("intValue"), 7);
       }},
      {"a parameter declared as a supertype", [] {
         EXPECT_EQ(AndroidJavaClass("java.lang.String").CallStatic<std::string>("join", "-", std::vector<std::string>{"a", "b"}), "a-b");
       }},
      {"a static object field", [&] { EXPECT_TRUE(booleans.GetStatic<AndroidJavaObject>("TRUE").Call<bool>("booleanValue")); }},
  };
  for (const Lookup& l : lookups) {
    l.call();  // may search, the first time
    size_t searched = ReflectiveSearches();
    for (int i = 0; i < 3; ++i) l.call();
    EXPECT_EQ(ReflectiveSearches(), searched) << l.what;
  }
}

TEST(AndroidInterop, AKeptMemberServesOnlyTheClassesItWasFoundFor) {
  // The same name and argument types on unrelated classes: each class gets its own method.
  const char* lists[] = {"java.util.ArrayList", "java.util.LinkedList", "java.util.concurrent.CopyOnWriteArrayList",
                         "java.util.ArrayList"};
  for (const char* name : lists) {
    AndroidJavaObject list = AndroidJavaObject::New(name);
    list.Call<bool>("add", AndroidJavaObject::NewString(name).As("java.lang.Object"));
    EXPECT_EQ(list.Call<AndroidJavaObject>("get", 0).StringValue(), name);
    EXPECT_EQ(list.Call<AndroidJavaObject>("getClass").Call<std::string>("getName"), name);
  }
  // An argument passed as Object is matched by what it is: only a Runnable value fits
  // Executors.callable(Runnable), whatever was found before.
  AndroidJavaClass executors("java.util.concurrent.Executors");
  std::atomic<int> ran{0};
  AndroidJavaProxy task("java.lang.Runnable", [&](const std::string&, const std::vector<AndroidJavaObject>&) {
    ++ran;
    return AndroidJavaObject();
  });
  AndroidJavaObject asObject = task.javaObject().As("java.lang.Object");
  AndroidJavaObject text = AndroidJavaObject::NewString("not a task").As("java.lang.Object");
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(executors.CallStatic<AndroidJavaObject>("callable", asObject).Call<AndroidJavaObject>("call").IsNull());
    EXPECT_NE(FailureText([&] { executors.CallStatic<AndroidJavaObject>("callable", text); }).find("NoSuchMethodError"),
              std::string::npos);
  }
  EXPECT_EQ(ran, 2);
}

TEST(AndroidInterop, ANullArgumentPicksAnOverloadItsDeclaredClassFits) {
  // StringBuilder.append has overloads for String, Object, CharSequence, StringBuffer, char[]: a
  // null passed as a String may take only those a String may take, and the method kept for it
  // then serves the non-null Strings of later calls of the same shape.
  const std::optional<std::string> none;
  AndroidJavaObject sb = AndroidJavaObject::New("java.lang.StringBuilder");
  sb.Call<AndroidJavaObject>("append", none);
  sb.Call<AndroidJavaObject>("append", "text");
  sb.Call<AndroidJavaObject>("append", AndroidJavaObject().As("java.lang.CharSequence"));
  sb.Call<AndroidJavaObject>("append", AndroidJavaObject::NewString("more").As("java.lang.CharSequence"));
  EXPECT_EQ(sb.Call<std::string>("toString"), "nulltextnullmore");
  // A null of a class no parameter takes finds no method: Integer.parseInt takes a String (or a
  // CharSequence and more), never a Thread.
  EXPECT_NE(FailureText([] {
              AndroidJavaClass("java.lang.Integer").CallStatic<int32_t>("parseInt", AndroidJavaObject().As("java.lang.Thread"));
            }).find("NoSuchMethodError"),
            std::string::npos);
}

TEST(AndroidInterop, NamesWithANulInThemNameNothing) {
  // JNI reads names as C strings; what comes before the NUL must not be taken for the name.
  AndroidJavaClass integer("java.lang.Integer");
  const std::pair<std::function<void()>, const char*> lookups[] = {
      {[&] { integer.CallStatic<int32_t>(std::string("parseInt\0x", 10), "5"); }, "NoSuchMethodError"},
      {[&] { AndroidJavaObject::NewString("a").Call<int32_t>(std::string("length\0x", 8)); }, "NoSuchMethodError"},
      {[&] { integer.GetStatic<int32_t>(std::string("MAX_VALUE\0x", 11)); }, "NoSuchField"},
      {[] { AndroidJavaClass(std::string("java.lang.Integer\0x", 19)); }, "ClassNotFoundException"},
  };
  for (auto& [lookup, expected] : lookups) {
    std::string text = FailureText(lookup);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
}

TEST(AndroidInterop, ManyThreadsLookUpAndCallAtOnce) {
  AndroidJavaObject list = AndroidJavaObject::New("java.util.ArrayList");
  for (int i = 0; i < 8; ++i) list.Call<bool>("add", AndroidJavaObject::NewString(std::to_string(i)).As("java.lang.Object"));
  std::atomic<int> right{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Now and then everything kept is forgotten while the others look up.
        if (t == 0 && i % 50 == 0) engine::jni_detail::ForgetResolvedMembers();
        int k = (i + t) % 8;
        if (list.Call<AndroidJavaObject>("get", k).StringValue() == std::to_string(k)) ++right;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(right, 800);
}

TEST(AndroidInterop, JavaFailuresBecomeCppExceptionsAndAreCleared) {
  AndroidJavaClass integer("java.lang.Integer");
  try {
    integer.CallStatic<int32_t>("parseInt", "x");
    FAIL() << "no exception";
  } catch (const AndroidJavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.NumberFormatException: For input string: \"x\"");
    ASSERT_NE(e.throwable(), nullptr);
  }
  // Nothing is left pending: the next call works.
  EXPECT_EQ(integer.CallStatic<int32_t>("parseInt", "7"), 7);

  const std::pair<std::function<void()>, const char*> failures[] = {
      {[] { AndroidJavaClass("com.example.Missing"); }, "com/example/Missing"},
      {[&] { integer.CallStatic<int32_t>("noSuchMethod", 1); }, "NoSuchMethodError"},
      // The requested result type is part of the signature: no silent misread.
      {[&] { integer.CallStatic<bool>("parseInt", "7"); }, "NoSuchMethodError"},
      {[&] { integer.GetStatic<int32_t>("NO_SUCH_FIELD"); }, "NoSuchField"},
      {[] { AndroidJavaObject().Call<void>("run"); }, "NullPointerException"},
      {[] { AndroidJavaObject::New("java.lang.Integer"); }, "NoSuchMethodError"},
  };
  for (auto& [f, expected] : failures) {
    std::string text = FailureText(f);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(integer.CallStatic<int32_t>("parseInt", "8"), 8);
  }
}

TEST(AndroidInterop, NativeThreadsAreAttachedAndDetachedAgain) {
  AndroidJavaObject javaThread;
  std::string name;
  std::thread t([&] {
    AndroidJavaObject current = AndroidJavaClass("java.lang.Thread").CallStatic<AndroidJavaObject>("currentThread");
    name = current.Call<std::string>("getName");
    javaThread = current;
  });
  t.join();
  ASSERT_FALSE(javaThread.IsNull());
  EXPECT_FALSE(name.empty());
  // Detached when the native thread ended: its Java thread is no longer alive.
  EXPECT_FALSE(javaThread.Call<bool>("isAlive"));
}

// A handler that answers Callable.call() with a text, noting the thread it ran on.
struct CallableProbe {
  std::atomic<std::thread::id> ranOn{};
  std::atomic<int> calls{0};
  AndroidJavaProxy proxy{"java.util.concurrent.Callable",
                         [this](const std::string& method, const std::vector<AndroidJavaObject>& args) {
                           EXPECT_EQ(method, "call");
                           EXPECT_TRUE(args.empty());
                           ranOn = std::this_thread::get_id();
                           ++calls;
                           return AndroidJavaObject::NewString("from native");
                         }};
};

TEST(AndroidInterop, ProxyIsCalledOnAJavaThreadThatIsNotTheMainThread) {
  CallableProbe probe;
  AndroidJavaObject executor =
      AndroidJavaClass("java.util.concurrent.Executors").CallStatic<AndroidJavaObject>("newSingleThreadExecutor");
  AndroidJavaObject future = executor.Call<AndroidJavaObject>("submit", probe.proxy.javaObject());
  EXPECT_EQ(future.Call<AndroidJavaObject>("get").StringValue(), "from native");
  executor.Call<void>("shutdown");
  EXPECT_EQ(probe.calls, 1);
  EXPECT_NE(probe.ranOn.load(), std::this_thread::get_id());
  // Object's own methods are answered on the Java side.
  EXPECT_EQ(probe.proxy.javaObject().Call<std::string>("toString").rfind("NativeProxy[java.util.concurrent.Callable]@", 0), 0u);
  EXPECT_TRUE(probe.proxy.javaObject().Call<bool>("equals", probe.proxy.javaObject().As("java.lang.Object")));
  EXPECT_EQ(probe.calls, 1);
}

TEST(AndroidInterop, ProxyArgumentsAreBoxedAndResultsUnboxed) {
  AndroidJavaProxy sum("java.util.function.IntBinaryOperator",
                       [](const std::string& method, const std::vector<AndroidJavaObject>& args) {
                         EXPECT_EQ(method, "applyAsInt");
                         int a = args.at(0).Call<int32_t>("intValue");
                         int b = args.at(1).Call<int32_t>("intValue");
                         return AndroidJavaClass("java.lang.Integer").CallStatic<AndroidJavaObject>("valueOf", a + b);
                       });
  AndroidJavaObject stream =
      AndroidJavaClass("java.util.stream.IntStream").CallStatic<AndroidJavaObject>("of", std::vector<int32_t>{1, 2, 3, 4});
  EXPECT_EQ(stream.Call<int32_t>("reduce", 10, sum.javaObject()), 20);
}

TEST(AndroidInterop, HandlerFailuresGoBackToTheJavaCaller) {
  AndroidJavaProxy failing("java.util.concurrent.Callable",
                           [](const std::string&, const std::vector<AndroidJavaObject>&) -> AndroidJavaObject {
                             throw std::runtime_error("native handler failed");
                           });
  EXPECT_EQ(FailureText([&] { failing.javaObject().Call<AndroidJavaObject>("call"); }),
            "java.lang.RuntimeException: native handler failed");
  // A Java exception raised inside the handler reaches the caller as itself.
  AndroidJavaProxy rethrowing("java.util.concurrent.Callable",
                              [](const std::string&, const std::vector<AndroidJavaObject>&) {
                                return AndroidJavaObject::New("java.lang.Integer", "not a number");
                              });
  EXPECT_EQ(FailureText([&] { rethrowing.javaObject().Call<AndroidJavaObject>("call"); }),
            "java.lang.NumberFormatException: For input string: \"not a number\"");
  // Something that is not an exception at all still reaches Java as a Java exception.
  AndroidJavaProxy oddlyFailing("java.util.concurrent.Callable",
                                [](const std::string&, const std::vector<AndroidJavaObject>&) -> AndroidJavaObject {
                                  throw 42;
                                });
  EXPECT_EQ(FailureText([&] { oddlyFailing.javaObject().Call<AndroidJavaObject>("call"); }),
            "java.lang.RuntimeException: unknown exception");
}

TEST(AndroidInterop, HandlerFailureTextsReachJavaWhole) {
  struct Case {
    std::string thrown;
    std::string seen;  // the Java exception's text, back in UTF-8
  };
  const Case cases[] = {
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
      {"\xE6\x97\xA0 \xF0\x9F\x98\x80", "\xE6\x97\xA0 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    AndroidJavaProxy failing("java.util.concurrent.Callable",
                             [&](const std::string&, const std::vector<AndroidJavaObject>&) -> AndroidJavaObject {
                               throw std::runtime_error(c.thrown);
                             });
    try {
      failing.javaObject().Call<AndroidJavaObject>("call");
      ADD_FAILURE() << "no exception";
    } catch (const AndroidJavaException& e) {
      ASSERT_NE(e.throwable(), nullptr);
      AndroidJavaObject t = AndroidJavaObject::Borrow(AndroidJNI::Env(), e.throwable());
      EXPECT_EQ(t.ClassName(), "java.lang.RuntimeException");
      EXPECT_EQ(t.Call<std::string>("getMessage"), c.seen);
    }
  }
}

TEST(AndroidInterop, AReleasedProxyIgnoresLaterCallsFromJavaThreads) {
  size_t before = AndroidJavaProxy::LiveCount();
  AndroidJavaObject callable, sum;
  std::atomic<int> calls{0};
  {
    CallableProbe probe;
    AndroidJavaProxy adder("java.util.function.IntBinaryOperator",
                           [&](const std::string&, const std::vector<AndroidJavaObject>&) {
                             ++calls;
                             return AndroidJavaClass("java.lang.Integer").CallStatic<AndroidJavaObject>("valueOf", 5);
                           });
    callable = probe.proxy.javaObject();
    sum = adder.javaObject();
    EXPECT_EQ(AndroidJavaProxy::LiveCount(), before + 2);
  }
  EXPECT_EQ(AndroidJavaProxy::LiveCount(), before);
  // Java still holds both proxies and calls them on its own threads: each call is ignored and
  // answers the default value of its result type (null, 0), as a proxy with nothing behind it.
  AndroidJavaObject executor =
      AndroidJavaClass("java.util.concurrent.Executors").CallStatic<AndroidJavaObject>("newSingleThreadExecutor");
  AndroidJavaObject future = executor.Call<AndroidJavaObject>("submit", callable.As("java.util.concurrent.Callable"));
  EXPECT_EQ(FailureText([&] { EXPECT_TRUE(future.Call<AndroidJavaObject>("get").IsNull()); }), "(no failure)");
  executor.Call<void>("shutdown");
  AndroidJavaObject stream =
      AndroidJavaClass("java.util.stream.IntStream").CallStatic<AndroidJavaObject>("of", std::vector<int32_t>{1, 2, 3});
  EXPECT_EQ(FailureText([&] { EXPECT_EQ(stream.Call<int32_t>("reduce", 10, sum), 0); }), "(no failure)");
  EXPECT_EQ(calls, 0);
}

TEST(AndroidInterop, ReleasingAProxyWaitsForItsRunningCall) {
  std::mutex mu;
  std::condition_variable cv;
  bool entered = false, release = false;
  std::atomic<bool> handlerDone{false};
  auto proxy = std::make_unique<AndroidJavaProxy>(
      "java.util.concurrent.Callable", [&](const std::string&, const std::vector<AndroidJavaObject>&) {
        std::unique_lock lock(mu);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        handlerDone = true;
        return AndroidJavaObject();
      });
  size_t live = AndroidJavaProxy::LiveCount();
  AndroidJavaObject executor =
      AndroidJavaClass("java.util.concurrent.Executors").CallStatic<AndroidJavaObject>("newSingleThreadExecutor");
  AndroidJavaObject future = executor.Call<AndroidJavaObject>("submit", proxy->javaObject());
  {
    std::unique_lock lock(mu);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
  }
  std::atomic<bool> doneWhenReleased{false};
  std::thread releaser([&] {
    proxy.reset();
    doneWhenReleased = handlerDone.load();
  });
  // The releaser has unregistered the proxy and now waits for the running call.
  for (int i = 0; i < 10000 && AndroidJavaProxy::LiveCount() == live; ++i) std::this_thread::yield();
  {
    std::lock_guard lock(mu);
    release = true;
  }
  cv.notify_all();
  releaser.join();
  EXPECT_TRUE(doneWhenReleased);
  future.Call<AndroidJavaObject>("get");
  executor.Call<void>("shutdown");
}

TEST(AndroidInterop, RunnablesRunOnceOnTheThreadThatRunsThem) {
  size_t before = AndroidJavaProxy::LiveCount();
  std::promise<std::thread::id> ranOn;
  AndroidJavaObject runnable = AndroidJavaProxy::Runnable([&] { ranOn.set_value(std::this_thread::get_id()); });
  EXPECT_EQ(AndroidJavaProxy::LiveCount(), before + 1);
  AndroidJavaObject thread = AndroidJavaObject::New("java.lang.Thread", runnable);
  thread.Call<void>("start");
  thread.Call<void>("join");
  auto f = ranOn.get_future();
  ASSERT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_NE(f.get(), std::this_thread::get_id());
  // One-shot: released after its run.
  EXPECT_EQ(AndroidJavaProxy::LiveCount(), before);
}


// State captured by a runnable, counted while it lives.
struct Captured {
  static inline std::atomic<int> live{0};
  Captured() { ++live; }
  Captured(const Captured&) { ++live; }
  ~Captured() { --live; }
};

// Runs the Java collector until `released` holds, a bounded number of times: a proxy that Java
// dropped is released on a Java thread of its own once a collection has found it unreachable.
bool CollectUntil(const std::function<bool()>& released) {
  AndroidJavaClass system("java.lang.System");
  for (int i = 0; i < 200 && !released(); ++i) {
    system.CallStatic<void>("gc");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return released();
}

TEST(AndroidInterop, RunnablesThatJavaDropsUnrunAreReleasedWithWhatTheyCaptured) {
  size_t before = AndroidJavaProxy::LiveCount();
  std::atomic<int> ran{0};
  AndroidJavaObject held = AndroidJavaObject::New("java.util.ArrayList");
  // A Java object captured by every runnable: Java can collect it only once each runnable's
  // native side has released its global reference.
  AndroidJavaObject payload = AndroidJavaObject::New("java.lang.Object");
  AndroidJavaObject payloadRef = AndroidJavaObject::New("java.lang.ref.WeakReference", payload.As("java.lang.Object"));
  constexpr int kDropped = 2000, kHeld = 5;
  for (int i = 0; i < kDropped + kHeld; ++i) {
    AndroidJavaObject r = AndroidJavaProxy::Runnable([c = Captured(), payload, &ran] { ++ran; });
    if (i < kHeld) {
      EXPECT_TRUE(held.Call<bool>("add", r.As("java.lang.Object")));
    }
  }
  payload = {};
  EXPECT_EQ(AndroidJavaProxy::LiveCount(), before + kDropped + kHeld);
  EXPECT_TRUE(CollectUntil([&] { return AndroidJavaProxy::LiveCount() == before + kHeld; }))
      << AndroidJavaProxy::LiveCount() - before;
  EXPECT_EQ(Captured::live, kHeld);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(payloadRef.Call<AndroidJavaObject>("get").IsNull());  // the held runnables keep it

  // The runnables Java still holds survived the collections: each runs once, is released after
  // its run, and a later collection of its Java object releases nothing twice.
  for (int i = 0; i < kHeld; ++i) held.Call<AndroidJavaObject>("get", i).As("java.lang.Runnable").Call<void>("run");
  EXPECT_EQ(ran, kHeld);
  EXPECT_EQ(AndroidJavaProxy::LiveCount(), before);
  EXPECT_EQ(Captured::live, 0);
  held.Call<void>("clear");
  EXPECT_TRUE(CollectUntil([&] { return payloadRef.Call<AndroidJavaObject>("get").IsNull(); }));
  EXPECT_EQ(AndroidJavaProxy::LiveCount(), before);
}

TEST(AndroidInterop, ManyJavaThreadsCallOneProxyAtOnce) {
  std::atomic<int> calls{0};
  AndroidJavaProxy counter("java.lang.Runnable", [&](const std::string&, const std::vector<AndroidJavaObject>&) {
    ++calls;
    return AndroidJavaObject();
  });
  AndroidJavaObject pool =
      AndroidJavaClass("java.util.concurrent.Executors").CallStatic<AndroidJavaObject>("newFixedThreadPool", 4);
  std::vector<AndroidJavaObject> futures;
  for (int i = 0; i < 64; ++i) futures.push_back(pool.Call<AndroidJavaObject>("submit", counter.javaObject()));
  for (auto& f : futures) f.Call<AndroidJavaObject>("get");
  pool.Call<void>("shutdown");
  EXPECT_EQ(calls, 64);
}

}  // namespace
