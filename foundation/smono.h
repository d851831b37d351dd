// Lifecycle hooks for code without a component class of its own (the hot-update logic above all),
// and a plain host for waiting routines.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"

class SMono : public engine::Component {
 public:
  std::function<void()> OnMonoEnable;
  std::function<void()> OnMonoDisable;
  std::function<void()> OnMonoDestroy;

 protected:
  void OnEnable() override {
    if (OnMonoEnable) OnMonoEnable();
  }
  void OnDisable() override {
    if (OnMonoDisable) OnMonoDisable();
  }
  void OnDestroy() override {
    if (OnMonoDestroy) OnMonoDestroy();
  }
};

// Targets that animation events name; each forwards its argument to its hook.
class SMonoForAnimationClip : public SMono {
 public:
  std::function<void(int)> OnACEventInt;
  std::function<void(float)> OnACEventFloat;
  std::function<void(const std::optional<std::string>&)> OnACEventStr;

  void OnEventInt(int i) {
    if (OnACEventInt) OnACEventInt(i);
  }
  void OnEventFloat(float f) {
    if (OnACEventFloat) OnACEventFloat(f);
  }
  void OnEventStr(const std::optional<std::string>& str) {
    if (OnACEventStr) OnACEventStr(str);
  }
};
