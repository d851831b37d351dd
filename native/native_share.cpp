#include "native/native_share.h"

#include "engine/core/console.h"
#include "native/activity_bridge.h"

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;

std::optional<AndroidJavaClass> NativeShare::Jc;
std::string NativeShare::ActivityName = native_bridge::kActivityClass;
AndroidJavaObject NativeShare::overrideActivity;

void NativeShare::Bind() { native_bridge::BindActivity(Jc, ActivityName, overrideActivity); }

void NativeShare::Share(const std::string& s) {
  engine::Debug::Log("Native Share");
  native_bridge::Guarded("Exception during Share", [&] {
    Bind();
    overrideActivity.Call<void>("ShareContent", s);
  });
}
