#include "native/activity_bridge.h"

namespace native_bridge {

void BindActivity(std::optional<engine::AndroidJavaClass>& jc, const std::string& activityName,
                  engine::AndroidJavaObject& activity) {
  if (jc) return;
  jc.emplace(activityName);
  activity = jc->GetStatic<engine::AndroidJavaObject>("instance");
}

void LogFailure(const char* failureText, const std::string& message) {
  engine::Debug::Log(failureText);
  engine::Debug::Log(message);
}

}  // namespace native_bridge
