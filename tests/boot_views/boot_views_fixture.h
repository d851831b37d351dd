// Shared by the boot-screen suites: the engine fixture with the boot scene's UI root
// ("Launcher/UI_LOGO", a screen canvas scaled from 1920 x 1080), an event system, the built-in
// templates, and helpers for frames, clicks and rectangles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "boot/boot_templates.h"
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/input.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/standalone_input_module.h"
#include "tests/support/engine_test.h"

namespace boot_views_test {

// `n` frames of `dt` seconds.
inline void Frames(int n, float dt = 0.1f) {
  for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
}

// Holds a key for `n` frames (down in the first, up after the last).
inline void Hold(int key, int n) {
  engine::Input::InjectKeyDown(key);
  Frames(n);
  engine::Input::InjectKeyUp(key);
  Frames(1);
}

inline engine::GameObject* At(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

// The boot scene's UI root and event system, on a 1920 x 1080 screen, with the templates registered.
struct BootScene {
  engine::GameObject* uiLogo = nullptr;
  engine::CanvasScaler* scaler = nullptr;
  engine::EventSystem* events = nullptr;

  void Build() {
    engine::Screen::SetResolution(1920, 1080);
    RegisterBootTemplates();
    engine::GameObject* launcher = engine::GameObject::Create("Launcher");
    uiLogo = engine::GameObject::CreateWith<engine::RectTransform>("UI_LOGO", launcher->transform());
    uiLogo->AddComponent<engine::Canvas>();
    scaler = uiLogo->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    engine::GameObject* es = engine::GameObject::Create("EventSystem");
    events = es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    Frames(1);
  }
  // A live copy of a built-in template under UI_LOGO.
  engine::GameObject* Make(const std::string& path) const {
    engine::GameObject* original = engine::Resources::Load(path);
    EXPECT_NE(original, nullptr) << path;
    return original ? engine::Instantiate(original, uiLogo->transform()) : nullptr;
  }
  // Presses the button on `go` as the remote does: select it, then the OK key.
  void Submit(engine::GameObject* go) const {
    ASSERT_NE(go, nullptr);
    events->SetSelectedGameObject(go);
    engine::Input::InjectKeyPress(engine::KeyCode::Return);
    Frames(2);
  }
  engine::GameObject* selected() const { return events->currentSelectedGameObject(); }
};

class BootViewsTest : public test_support::EngineTest, public BootScene {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }
};

}  // namespace boot_views_test
