// Calls into the embedded JVM. The baseline is a raw JNI call whose method id was looked up once;
// the engine's calls by name are measured beside it: one with an exact signature, ones whose
// method (an object result) or field is found by searching the class's members, kept after the
// first lookup, and the same call searching every time, as it did before lookups were kept.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/android/android.h"

namespace {

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::AndroidJNI;
using engine::LocalRef;

AndroidJavaObject MakeList() {
  AndroidJavaObject list = AndroidJavaObject::New("java.util.ArrayList");
  list.Call<bool>("add", AndroidJavaObject::NewString("item").As("java.lang.Object"));
  return list;
}

// Baseline: ArrayList.get(int) through JNI with the method id kept.
void BM_RawJniCallWithKeptId(benchmark::State& state) {
  AndroidJavaObject list = MakeList();
  JNIEnv* env = AndroidJNI::Env();
  LocalRef<jclass> cls(env, env->GetObjectClass(list.Raw()));
  jmethodID get = env->GetMethodID(cls.get(), "get", "(I)Ljava/lang/Object;");
  for (auto _ : state) {
    jvalue arg{};
    arg.i = 0;
    LocalRef<jobject> item(env, env->CallObjectMethodA(list.Raw(), get, &arg));
    benchmark::DoNotOptimize(item.get());
  }
}

// ArrayList.size(): the signature comes whole from the C++ types.
void BM_CallWithExactSignature(benchmark::State& state) {
  AndroidJavaObject list = MakeList();
  for (auto _ : state) benchmark::DoNotOptimize(list.Call<int32_t>("size"));
}

// ArrayList.get(int) returning an object: found by search on the first call, then kept.
void BM_CallReturningObject(benchmark::State& state) {
  AndroidJavaObject list = MakeList();
  for (auto _ : state) benchmark::DoNotOptimize(list.Call<AndroidJavaObject>("get", 0).Raw());
}

// The same call with nothing kept: every call searches the class's members.
void BM_CallReturningObjectSearchingEachTime(benchmark::State& state) {
  AndroidJavaObject list = MakeList();
  for (auto _ : state) {
    engine::jni_detail::ForgetResolvedMembers();
    benchmark::DoNotOptimize(list.Call<AndroidJavaObject>("get", 0).Raw());
  }
}

// Integer.valueOf(int), a static call returning an object.
void BM_StaticCallReturningObject(benchmark::State& state) {
  AndroidJavaClass integer("java.lang.Integer");
  for (auto _ : state) benchmark::DoNotOptimize(integer.CallStatic<AndroidJavaObject>("valueOf", 7).Raw());
}

// Boolean.TRUE, a static field of an object type.
void BM_StaticObjectField(benchmark::State& state) {
  AndroidJavaClass booleans("java.lang.Boolean");
  for (auto _ : state) benchmark::DoNotOptimize(booleans.GetStatic<AndroidJavaObject>("TRUE").Raw());
}

}  // namespace

BENCHMARK(BM_RawJniCallWithKeptId);
BENCHMARK(BM_CallWithExactSignature);
BENCHMARK(BM_CallReturningObject);
BENCHMARK(BM_CallReturningObjectSearchingEachTime);
BENCHMARK(BM_StaticCallReturningObject);
BENCHMARK(BM_StaticObjectField);

int main(int argc, char** argv) {
  // The embedded VM needs the engine's classes; the build knows where its jars are.
  setenv("QUORVELLA_JVM_CLASSPATH", QV_JVM_CLASSPATH, 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!AndroidJNI::HasVM()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
