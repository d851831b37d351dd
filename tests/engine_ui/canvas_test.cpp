/*
 * Checks how a canvas gets its scale and its rectangle: from the screen through a scaler, from a
 * camera, or from its own settings when it is nested. The scaler tests build their canvas with
 * MakeScaledCanvas, which keeps it in a field for the assertions. Changes to the screen or the
 * scaler's fields are applied by a frame, so those tests call Frame before they read the canvas,
 * while ComputeScaleFactor can be asked directly. The camera test counts on a screen of 1920 x
 * 1080, which it does not set itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::ExpectNear;
using ui_test::Rt;

namespace {

class CanvasTest : public ui_test::UiFixture {
 protected:
  // A root overlay canvas with a scaler that scales with the screen size.
  CanvasScaler* MakeScaledCanvas(Vector2 reference, float match) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
    canvas = go->AddComponent<Canvas>();
    CanvasScaler* s = go->AddComponent<CanvasScaler>();
    s->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = reference;
    s->matchWidthOrHeight = match;
    return s;
  }
  // Set by the latest MakeScaledCanvas call and null before it. A test that resets the engine must
  // build the canvas again before using this.
  Canvas* canvas = nullptr;
};

// The match blends the two ratios by powers, not by a plain average. At 3840 x 1080 the ratios are
// 2 and 1, and a match of 0.5 gives the square root of 2, not 1.5. At 1920 x 540 they are 1 and
// 0.5, and a match of 0.25 gives 0.5 to the power 0.25, about 0.84.
TEST_F(CanvasTest, ScalerFollowsScreenSizeAndMatch) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Reference 1920 x 1080.
  const Case cases[] = {
      {1920, 1080, 0, 1},      {1920, 1080, 1, 1},       {1280, 720, 0, 2.0f / 3},  {1280, 720, 0.5f, 2.0f / 3},
      {3840, 1080, 0, 2},      {3840, 1080, 1, 1},       {3840, 1080, 0.5f, std::sqrt(2.0f)},
      {1920, 540, 0, 1},       {1920, 540, 1, 0.5f},     {1920, 540, 0.25f, std::pow(2.0f, -0.25f)},
      {1920, 1080, 7, 1},  // match out of range clamps to 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Engine::ResetForTests();
    Screen::SetResolution(c.w, c.h);
    MakeScaledCanvas({1920, 1080}, c.match);
    Frame();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
    RectTransform* rt = canvas->rectTransform();
    // The canvas covers the screen: its size in canvas units times its scale is the screen.
    EXPECT_NEAR(rt->rect().width * rt->localScale().x, c.w, 1e-2);
    EXPECT_NEAR(rt->rect().height * rt->localScale().y, c.h, 1e-2);
    auto corners = rt->GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right, so world units of an overlay canvas
    // are screen pixels.
    ExpectNear(corners[0], {0, 0, 0}, 1e-2f);
    ExpectNear(corners[2], {float(c.w), float(c.h), 0}, 1e-2f);
  }
}

TEST_F(CanvasTest, ExpandAndShrinkPickTheSmallerAndLargerRatio) {
  CanvasScaler* s = MakeScaledCanvas({800, 600}, 0);
  // The ratios are 1600 / 800 = 2 and 600 / 600 = 1. With the match at 0 the width alone would
  // give 2, so the 1 expected here shows that Expand does not use the match.
  s->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  EXPECT_NEAR(s->ComputeScaleFactor({1600, 600}), 1, 1e-5);
  s->screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
  EXPECT_NEAR(s->ComputeScaleFactor({1600, 600}), 2, 1e-5);
  // A reference of no size cannot be scaled from: the factor stays 1.
  s->referenceResolution = {0, 600};
  EXPECT_EQ(s->ComputeScaleFactor({1600, 600}), 1);
}

TEST_F(CanvasTest, ScreenAndMatchChangesTakeEffectNextFrame) {
  CanvasScaler* s = MakeScaledCanvas({1920, 1080}, 0);
  Frame();
  EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-5);
  Screen::SetResolution(3840, 1080);
  // Matching the height keeps the scale at 1, so only the width of 3840 shows that the new screen
  // size has arrived.
  s->matchWidthOrHeight = 1;
  Frame();
  EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-5);
  EXPECT_NEAR(canvas->rectTransform()->rect().width, 3840, 1e-3);
  // Matching the width gives 3840 / 1920 = 2, and the canvas is 3840 / 2 = 1920 units wide again.
  s->matchWidthOrHeight = 0;
  Frame();
  EXPECT_NEAR(canvas->scaleFactor(), 2, 1e-5);
  EXPECT_NEAR(canvas->rectTransform()->rect().width, 1920, 1e-3);
  // Children anchored to the canvas's corners follow it.
  RectTransform* corner = ui_test::MakeRect("Corner", canvas->transform());
  ui_test::Place(corner, {1, 1}, {1, 1}, {1, 1}, {100, 50}, {0, 0});
  ExpectNear(corner->GetWorldCorners()[2], {3840, 1080, 0}, 1e-2f);
  // The 100 x 50 rectangle covers 200 x 100 pixels at the scale of 2.
  ExpectNear(corner->GetWorldCorners()[0], {3840 - 200, 1080 - 100, 0}, 1e-2f);
  // Disabling the scaler leaves the canvas unscaled.
  s->set_enabled(false);
  // Read without a Frame in between: disabling has to reset the scale at once.
  EXPECT_EQ(canvas->scaleFactor(), 1);
}

TEST_F(CanvasTest, NestedCanvasIsNotDrivenAndBadScaleIsRefused) {
  GameObject* root = GameObject::CreateWith<RectTransform>("Root");
  root->AddComponent<Canvas>();
  GameObject* inner = GameObject::CreateWith<RectTransform>("Inner", root->transform());
  Rt(inner)->set_sizeDelta({10, 10});
  auto* nested = inner->AddComponent<Canvas>();
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), root->GetComponent<Canvas>());
  Frame();
  // A frame has passed and the inner canvas still has the size it was given; only a root canvas is
  // fitted to the screen.
  EXPECT_EQ(Rt(inner)->rect().width, 10);

  Console::Capture cap;
  // A scale of zero is refused with one logged error, and the earlier value stays.
  nested->set_scaleFactor(0);
  EXPECT_EQ(nested->scaleFactor(), 1);
  EXPECT_EQ(cap.texts(LogType::Error).size(), 1u);
}

TEST_F(CanvasTest, ScreenSpaceCameraCanvasStandsInFrontOfItsCamera) {
  GameObject* camGo = GameObject::Create("Main Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5.4f;  // 10.8 units over 1080 pixels
  // The camera stands away from the origin, so a canvas placed without regard to it would fail.
  // Its plane belongs at z = -10 + 20 = 10.
  camGo->transform()->set_position({1, 2, -10});
  GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
  auto* c = go->AddComponent<Canvas>();
  c->worldCamera = cam;
  c->planeDistance = 20;
  c->set_renderMode(RenderMode::ScreenSpaceCamera);
  auto corners = c->rectTransform()->GetWorldCorners();
  // The canvas fills the camera's view exactly, 20 units in front of it.
  Vector3 bl = cam->WorldToScreenPoint(corners[0]);
  Vector3 tr = cam->WorldToScreenPoint(corners[2]);
  // The third component of a screen point is the distance in front of the camera, here the plane
  // distance.
  ExpectNear(bl, {0, 0, 20}, 1e-2f);
  ExpectNear(tr, {1920, 1080, 20}, 1e-2f);
}

}  // namespace
