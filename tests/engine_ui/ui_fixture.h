// Shared by the UI suites: a clean engine on the manual clock with a known screen size, and helpers
// that build rect-transform objects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

inline engine::RectTransform* Rt(engine::GameObject* go) {
  return static_cast<engine::RectTransform*>(go->transform());
}

// A UI object under `parent` (null: at the scene root).
inline engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent = nullptr) {
  return Rt(engine::GameObject::CreateWith<engine::RectTransform>(name, parent));
}

// Sets anchors, pivot, size and position in one go.
inline engine::RectTransform* Place(engine::RectTransform* rt, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                    engine::Vector2 pivot, engine::Vector2 sizeDelta, engine::Vector2 anchoredPosition) {
  rt->set_anchorMin(anchorMin);
  rt->set_anchorMax(anchorMax);
  rt->set_pivot(pivot);
  rt->set_sizeDelta(sizeDelta);
  rt->set_anchoredPosition(anchoredPosition);
  return rt;
}

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    engine::Screen::SetResolution(1920, 1080);
  }
  void TearDown() override { engine::Engine::ResetForTests(); }
  static void Frame() { engine::Engine::Step(1.0f / 60.0f); }
};

}  // namespace ui_test
