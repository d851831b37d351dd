// Static bridge to the app's Android activity for sharing content. It binds the activity on its own
// first call, independently of the other bridges.
#pragma once

#include <optional>
#include <string>

#include "engine/android/android.h"

class NativeShare {
 public:
  NativeShare() = delete;

  static void Share(const std::string& s);

 private:
  friend struct NativeShareTestAccess;
  static void Bind();

  static std::optional<engine::AndroidJavaClass> Jc;
  static std::string ActivityName;
  static engine::AndroidJavaObject overrideActivity;
};
