// Shared by the effect suites: the engine fixture with helpers for frames of a fixed length and
// for UI objects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_test.h"

namespace effects_test {

class EffectsTest : public test_support::EngineTest {
 protected:
  // `n` frames of `dt` seconds.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
  }
  static engine::GameObject* UiObject(const std::string& name, engine::Transform* parent = nullptr) {
    return engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  }
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace effects_test
