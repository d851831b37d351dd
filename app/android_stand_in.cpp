#include "app/android_stand_in.h"

#include "engine/android/android.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace {
constexpr const char* kRecorder = "com.velmor.AI.lorvantiquel.testing.Recorder";
// How the stand-in records the activity's quit.
constexpr const char* kQuitCall = "QuitApp()";
}  // namespace

std::string StartAndroidStandIn() {
  try {
    if (!engine::AndroidJNI::HasVM()) return "no Java VM configured";
    auto recorder = std::make_shared<engine::AndroidJavaClass>(kRecorder);
    recorder->CallStatic<engine::AndroidJavaObject>("installActivity", std::string("desktop"));
    engine::Engine::AddFrameService([recorder] {
      // Nobody else reads the record in this run: it is emptied each frame, so the check stays small.
      const bool quit = recorder->CallStatic<bool>("awaitCall", std::string(kQuitCall), 0);
      recorder->CallStatic<void>("clearCalls");
      if (quit) engine::Application::Quit();
    });
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}
