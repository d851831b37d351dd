/*
 * Builds the app's external files folder from two JNI lookups, the storage root and the package
 * name, which FilePathHelper turns into one path. The helpers raise JNI failures as C++
 * exceptions, and these are caught before the fallback returns, so its caller only gets a string.
 * InstallAndroidPathFallback only stores the function; the lookups run when the fallback is
 * called.
 */
#include "foundation/android_paths.h"

#include <optional>

#include "engine/android/android.h"

#include "foundation/file_path_helper.h"

using engine::AndroidJNI;
using engine::LocalRef;

namespace {

// The external storage root (java.io.File.getAbsolutePath of Environment's directory); null
// when the directory is null. Throws on a JNI failure.
std::optional<std::string> ExternalStorageRoot() {
  JNIEnv* env = AndroidJNI::Env();
  LocalRef<jclass> environment = AndroidJNI::FindClass(env, "android/os/Environment");
  jmethodID getDir = env->GetStaticMethodID(environment.get(), "getExternalStorageDirectory", "()Ljava/io/File;");
  // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed in that
  // state, so this check must come before getDir is used.
  AndroidJNI::CheckException(env);
  LocalRef<jobject> dir(env, env->CallStaticObjectMethod(environment.get(), getDir));
  AndroidJNI::CheckException(env);
  if (!dir) return std::nullopt;
  LocalRef<jclass> fileClass = AndroidJNI::FindClass(env, "java/io/File");
  jmethodID getPath = env->GetMethodID(fileClass.get(), "getAbsolutePath", "()Ljava/lang/String;");
  AndroidJNI::CheckException(env);
  LocalRef<jstring> path(env, static_cast<jstring>(env->CallObjectMethod(dir.get(), getPath)));
  AndroidJNI::CheckException(env);
  return AndroidJNI::GetString(env, path.get());
}

// The running application's package name; "" when it cannot be read.
std::string GetPackageName() {
  try {
    engine::AndroidJavaClass player(AndroidJNI::kPlayerClass);
    engine::AndroidJavaObject activity = player.GetStatic<engine::AndroidJavaObject>("currentActivity");
    JNIEnv* env = AndroidJNI::Env();
    // An Android activity is a ContextWrapper, so a method ID looked up on that class is valid for
    // the activity object.
    LocalRef<jclass> wrapper = AndroidJNI::FindClass(env, "android/content/ContextWrapper");
    jmethodID getName = env->GetMethodID(wrapper.get(), "getPackageName", "()Ljava/lang/String;");
    AndroidJNI::CheckException(env);
    // JNI must not call a method on a null object, so this test has to precede CallObjectMethod.
    if (!activity) return "";
    LocalRef<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(activity.Raw(), getName)));
    AndroidJNI::CheckException(env);
    return AndroidJNI::GetString(env, name.get()).value_or("");
  } catch (const std::exception&) {
    return "";
  }
}

}  // namespace

std::string AndroidExternalFilesFallback() {
  std::optional<std::string> root;
  try {
    root = ExternalStorageRoot();
  } catch (const std::exception&) {
    return "";
  }
  if (!root) return "";
  return Tools::FilePathHelper::ExternalFilesPath(root, GetPackageName());
}

void InstallAndroidPathFallback() { Tools::FilePathHelper::ExternalStorageFallback = AndroidExternalFilesFallback; }
