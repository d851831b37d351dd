/*
 * Drives the loading screen, made from its template, through simulated frames and checks the bar,
 * the finish, the tips line, the scrolling stripe and the canvas match. Show resets the view and
 * SetProgress starts a timed fill of the bar; a progress that reaches the total ends in the
 * callback and the destruction of the view's object. Tests move time on with Frames and read the
 * view in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boot/s_view_loading_core_wembra.h"
#include "boot/s_view_match.h"
#include "boot_views_fixture.h"
#include "engine/tween/tweens.h"

using boot_views_test::At;
using boot_views_test::BootViewsTest;
using boot_views_test::Frames;
using boot_views_test::Hold;
using engine::GameObject;

namespace {

class LoadingViewTest : public BootViewsTest {
 protected:
  void SetUp() override {
    BootViewsTest::SetUp();
    go = Make("UI/ViewLoadingWembra");
    go->transform()->SetAsFirstSibling();
    view = go->GetComponent<SViewLoadingCoreWembra>();
    Frames(1);
  }
  float barWidth() const { return view->loadingImg->sizeDelta().x; }
  // The track's width less the bar's inset on both sides.
  float usable() const { return view->loading->rect().width - 2 * view->loadingImg->offsetMin().x; }

  // Plain pointers, set anew by each SetUp. A finished view destroys its object, so tests that go
  // that far watch a Ref, which then turns false.
  GameObject* go = nullptr;
  SViewLoadingCoreWembra* view = nullptr;
};

// The shares fit (progress + 1) / total less 0.01, held between 0.10 and 0.99: 1.5 of 10 gives
// 0.25 - 0.01 = 0.24, 9.5 of 10 would give 1.04 and stops at 0.99, and 0 of 200 would fall below
// zero and gets 0.10.
TEST_F(LoadingViewTest, TheBarShowsTheStepAfterTheOneReached) {
  struct Case {
    float progress, total, share;
  };
  const std::vector<Case> cases = {{1, 10, 0.19f}, {1.5f, 10, 0.24f}, {2, 10, 0.29f}, {9, 10, 0.99f},
                                   {9.5f, 10, 0.99f}, {0, 200, 0.10f}};
  ASSERT_GT(usable(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.progress << " of " << c.total);
    view->Show(nullptr);
    EXPECT_EQ(barWidth(), 0);
    view->SetProgress(c.progress, c.total, 0.5f);
    Frames(6);  // past the 0.5 s of the fill
    EXPECT_NEAR(barWidth(), c.share * usable(), 0.01f);
    // The stripe spans the track whatever the fill.
    EXPECT_NEAR(view->loadingImgFront->rectTransform()->sizeDelta().x, view->loading->rect().width, 1e-3f);
  }
}

TEST_F(LoadingViewTest, TheBarMovesOverTheGivenTime) {
  view->Show(nullptr)->SetProgress(4, 10, 1.0f);
  Frames(5);
  EXPECT_GT(barWidth(), 0);
  // The fill is still running, so the bar must be short of its target, which for 4 of 10 is 5/10 -
  // 0.01 = 0.49.
  EXPECT_LT(barWidth(), 0.49f * usable());
  // A new step kills the running fill where it is and starts from there.
  const float mid = barWidth();
  view->SetProgress(6, 10, 1.0f);
  Frames(1);
  EXPECT_GE(barWidth(), mid);
  Frames(10);
  EXPECT_NEAR(barWidth(), 0.69f * usable(), 0.01f);
}

// callbackAt is finishAt plus the time the finish takes: 1 + 2, 1 + 5 and 1 + 0.5 in the cases
// below.
struct FinishCase {
  float showAt;      // seconds after the view was made (< 0: never shown)
  float finishAt;    // when the last step comes, from the same origin
  float useTime;
  float callbackAt;  // when the callback runs
};

TEST_F(LoadingViewTest, AFinishedViewWaitsForItsMinimumTimeThenCallsBackAndGoes) {
  const std::vector<FinishCase> cases = {
      {0, 1, 0.5f, 3},  // 1 s after Show with 0.5 s: fill and wait last 2 s
      {0, 1, 5, 6},     // longer than the minimum: as asked
      {-1, 1, 0.5f, 1.5f},  // never shown: no minimum
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "show " << c.showAt << " use " << c.useTime);
    // Each case needs its own engine and view, since the case before destroyed its view; SetUp
    // refills go and view.
    test_support::FreshEngine();
    SetUp();
    const float origin = engine::Time::time();
    int calls = 0;
    float calledAt = -1;
    if (c.showAt >= 0) view->Show([&] {
      ++calls;
      calledAt = engine::Time::time() - origin;
    });
    while (engine::Time::time() - origin < c.finishAt - 1e-4f) Frames(1);
    if (c.showAt < 0) view->SetCallback([&] {
      ++calls;
      calledAt = engine::Time::time() - origin;
    });
    view->SetProgress(10, 10, c.useTime);
    engine::Ref<GameObject> alive(go);
    // The bound makes a view that stays alive fail the checks below instead of hanging the test.
    for (int i = 0; i < 100 && alive; ++i) Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(calledAt, c.callbackAt, 0.1f + 1e-3f);
    EXPECT_FALSE(alive);
  }
}

TEST_F(LoadingViewTest, ASecondFinishRunsTheCallbackOnce) {
  int calls = 0;
  view->Show([&] { ++calls; });
  view->SetProgress(10, 10, 0.5f);
  view->SetProgress(10, 10, 1);
  engine::Ref<GameObject> alive(go);
  Frames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(alive);
}

TEST_F(LoadingViewTest, BadArgumentsChangeNothing) {
  int calls = 0;
  view->Show([&] { ++calls; })->SetProgress(3, 10, 0);
  Frames(2);
  const float before = barWidth();
  // Negative progress, zero total, negative time, negative total. In the last three sets the
  // progress is at or above the total, so a missing check would finish the view and destroy it.
  for (auto args : std::vector<std::vector<float>>{{-1, 10, 0.5f}, {10, 0, 0.5f}, {10, 10, -1}, {20, -5, 1}}) {
    view->SetProgress(args[0], args[1], args[2]);
    EXPECT_FALSE(engine::Tweens::IsTweening(view->loadingImg.get()));
  }
  Frames(80);
  EXPECT_EQ(barWidth(), before);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(go->alive());
}

TEST_F(LoadingViewTest, TheTipsLineShowsOnlyAText) {
  GameObject* line = view->TxtLoadingTips->gameObject();
  view->SetTips("old");
  view->Show(nullptr);
  EXPECT_FALSE(line->activeSelf());
  view->SetLoadingTips("正在加载资源");
  EXPECT_TRUE(line->activeSelf());
  EXPECT_EQ(view->TxtLoadingTips->text(), "正在加载资源");
  view->SetLoadingTips("");
  EXPECT_FALSE(line->activeSelf());
}

TEST_F(LoadingViewTest, TheStripeScrollsEveryFrame) {
  view->Show(nullptr);
  EXPECT_EQ(view->loadingImgFront->uvRect().x, 0);
  const engine::Rect start = view->loadingImgFront->uvRect();
  Frames(5);
  const engine::Rect now = view->loadingImgFront->uvRect();
  // The offset runs negative, 0.1 over five frames, while the rectangle keeps its size: the stripe
  // moves without stretching.
  EXPECT_NEAR(now.x, -0.1f, 1e-5f);
  EXPECT_EQ(now.width, start.width);
  EXPECT_EQ(now.height, start.height);
}

TEST_F(LoadingViewTest, WideScreensMatchTheCanvasToTheHeight) {
  struct Case {
    int w, h;
    float match;
  };
  // The switch comes at a width of twice the height: 2160 / 1080 = 2 gives 1, while 2159 stays at
  // 0. A height of 0 gives 0.
  for (Case c : std::vector<Case>{{1920, 1080, 0}, {2560, 1080, 1}, {2159, 1080, 0}, {2160, 1080, 1},
                                  {2000, 1080, 0}, {1280, 0, 0}, {1080, 1920, 0}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(BootScreenMatch(c.w, c.h), c.match);
  }
  engine::Screen::SetResolution(2560, 1080);
  view->Show(nullptr);
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
  engine::Screen::SetResolution(1920, 1080);
  view->Show(nullptr);
  EXPECT_EQ(scaler->matchWidthOrHeight, 0);
}

TEST_F(LoadingViewTest, TheBaseViewDoesNothing) {
  GameObject* plain = GameObject::Create("Plain");
  auto* base = plain->AddComponent<SViewLoadingCore>();
  EXPECT_EQ(base->Show(nullptr)->SetProgress(10, 10, 0)->SetCallback(nullptr)->SetTips("x")->SetLoadingTips("y"), base);
  Frames(40);
  EXPECT_TRUE(plain->alive());
}

}  // namespace
