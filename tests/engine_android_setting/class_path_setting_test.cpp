// The desktop VM's class path from the settings file: its relative entries are taken from the
// settings file's folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/android/android.h"
#include "engine/core/settings.h"

namespace {

TEST(ClassPathSetting, TheVmStartsWithTheJarsOfTheSetting) {
  ASSERT_EQ(std::getenv("QUORVELLA_JVM_CLASSPATH"), nullptr);
  std::string setting = engine::Settings::Get("jvm_class_path");
  ASSERT_FALSE(setting.empty());
  ASSERT_NE(setting.front(), '/');  // relative to the settings file
  ASSERT_TRUE(engine::AndroidJNI::HasVM());
  std::string cp = engine::AndroidJavaClass("java.lang.System").CallStatic<std::string>("getProperty", "java.class.path");
  EXPECT_EQ(cp.rfind(engine::Settings::Folder() + "/", 0), 0u) << cp;
  // The engine's own classes and the Android part's are both there.
  EXPECT_NO_THROW(engine::AndroidJavaClass(engine::AndroidJNI::kProxyHandlerClass));
  EXPECT_NO_THROW(engine::AndroidJavaClass(engine::AndroidJNI::kPlayerClass));
}

}  // namespace
