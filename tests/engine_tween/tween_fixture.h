// Shared by the tween suites: a clean engine on the manual clock, a target object, and a float
// value with a getter and setter that count their calls and may run an action after each set.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/core.h"
#include "engine/tween/tweens.h"
#include "tests/engine_core/core_fixture.h"

namespace tween_test {

struct Value {
  Value(float start = 0) : v(start) {}
  float v;
  int gets = 0;
  int sets = 0;
  std::function<void()> afterSet;  // run by the setter once the value is set
  std::function<float()> getter() {
    return [this] {
      ++gets;
      return v;
    };
  }
  std::function<void(float)> setter() {
    return [this](float x) {
      ++sets;
      v = x;
      if (afterSet) afterSet();
    };
  }
};

class TweenFixture : public core_test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    go = engine::GameObject::Create("target");
  }
  // A float tween of `value` on the target object.
  engine::Tween Run(Value& value, float to, float duration) {
    return engine::Tweens::To(go, value.getter(), value.setter(), to, duration);
  }
  static void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine::Engine::Step(dt);
  }
  engine::GameObject* go = nullptr;
};

}  // namespace tween_test
