#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"

using namespace engine;
using controls_test::ControlsFixture;

namespace {

class ScrollTest : public ControlsFixture {
 protected:
  // A vertical bar 20 x 200 centred at (1200, 540); its handle slides in a stretched area.
  Scrollbar* MakeBar() {
    RectTransform* root = Box("Scrollbar", 1200, 540, 20, 200);
    root->gameObject()->AddComponent<Image>();
    RectTransform* area = Stretch("Sliding Area", root);
    RectTransform* handle = Stretch("Handle", area);
    handle->gameObject()->AddComponent<Image>();
    auto* bar = root->gameObject()->AddComponent<Scrollbar>();
    bar->set_direction(Scrollbar::Direction::BottomToTop);
    bar->set_handleRect(handle);
    return bar;
  }
  // A 200 x 200 view centred at (960, 540) over a 200 x 600 content hung from its top.
  ScrollRect* MakeScroll() {
    RectTransform* root = Box("Scroll View", 960, 540, 200, 200);
    root->gameObject()->AddComponent<Image>();
    auto* scroll = root->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = Stretch("Viewport", root);
    RectTransform* content = NewRect("Content", viewport);
    content->set_anchorMin({0, 1});
    content->set_anchorMax({1, 1});
    content->set_pivot({0.5f, 1});
    content->set_sizeDelta({0, 600});
    scroll->set_viewport(viewport);
    scroll->set_content(content);
    scroll->horizontal = false;
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->onValueChanged.Add([this](Vector2 p) { positions.push_back(p.y); });
    return scroll;
  }
  // Press at (x, y0), move through y0 + 30 (the drag begins there) to y1, release.
  static void DragY(float x, float y0, float y1) {
    PointerTo(x, y0);
    Input::InjectMouseButtonDown(0);
    Frame();
    PointerTo(x, y0 + 30);
    Frame();
    PointerTo(x, y1 + 30);
    Frame();
    Input::InjectMouseButtonUp(0);
    Frame();
  }
  std::vector<float> positions;
};

TEST_F(ScrollTest, ScrollbarHandleFollowsTheValueAndTheDrag) {
  Scrollbar* bar = MakeBar();
  std::vector<float> values;
  bar->onValueChanged.Add([&](float v) { values.push_back(v); });
  bar->set_size(0.25f);
  bar->set_value(0.5f);
  EXPECT_FLOAT_EQ(bar->handleRect()->anchorMin().y, 0.375f);
  EXPECT_FLOAT_EQ(bar->handleRect()->anchorMax().y, 0.625f);
  bar->set_value(-0.5f);  // kept as set, drawn at the start
  EXPECT_EQ(bar->value(), -0.5f);
  EXPECT_FLOAT_EQ(bar->handleRect()->anchorMin().y, 0);
  bar->set_value(0.5f);
  Canvas::ForceUpdateCanvases();
  values.clear();
  // The handle spans y 515..565; grab it 10 above its centre and drag up 75 (half the free run).
  PointerTo(1200, 550);
  Input::InjectMouseButtonDown(0);
  Frame();
  PointerTo(1200, 625);
  Frame();
  Input::InjectMouseButtonUp(0);
  Frame();
  EXPECT_NEAR(bar->value(), 1, 1e-4f);
  ASSERT_FALSE(values.empty());
  // A press on the track below the handle pages down by its size.
  ClickAt(1200, 450);
  EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);
  // Arrows along its axis step by a tenth, or by a step of numberOfSteps.
  eventSystem->SetSelectedGameObject(bar->gameObject());
  PressKey(KeyCode::DownArrow);
  EXPECT_NEAR(bar->value(), 0.65f, 1e-4f);
  bar->set_numberOfSteps(5);
  EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);  // rounded to a step
  PressKey(KeyCode::UpArrow);
  EXPECT_NEAR(bar->value(), 1, 1e-4f);
}

TEST_F(ScrollTest, DraggingTheContentScrollsItWithinItsBounds) {
  ScrollRect* scroll = MakeScroll();
  Frame();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
  DragY(960, 500, 600);  // content up by 100 of its 400 hidden
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 100, 1e-3f);
  DragY(960, 500, 900);  // past the bottom: clamped
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  ASSERT_FALSE(positions.empty());
  EXPECT_NEAR(positions.back(), 0, 1e-4f);
  scroll->set_verticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 200, 1e-3f);
}

TEST_F(ScrollTest, AnElasticViewPullsBackAfterTheDrag) {
  ScrollRect* scroll = MakeScroll();
  scroll->movementType = ScrollRect::MovementType::Elastic;
  Frame();
  DragY(960, 500, 400);  // down past the top: only part of the 100
  const float pulled = scroll->content()->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 0, 0.5f);
}

TEST_F(ScrollTest, TheScrollbarShowsAndSetsThePosition) {
  ScrollRect* scroll = MakeScroll();
  Scrollbar* bar = MakeBar();
  scroll->set_verticalScrollbar(bar);
  Frame();
  EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-4f);
  EXPECT_NEAR(bar->value(), 1, 1e-4f);
  bar->set_value(0);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 400, 1e-3f);
  DragY(960, 500, 450);  // content down by 50
  EXPECT_NEAR(bar->value(), 0.125f, 1e-3f);
}

TEST_F(ScrollTest, AButtonInTheContentLosesItsClickToADrag) {
  ScrollRect* scroll = MakeScroll();
  // In the middle of the content (its centre is 200 below the view's centre), raised to the view's
  // centre.
  RectTransform* itemRt = NewRect("Item", scroll->content());
  itemRt->set_sizeDelta({100, 40});
  itemRt->set_anchoredPosition({0, 200});
  GameObject* item = itemRt->gameObject();
  item->AddComponent<Image>();
  int clicks = 0;
  item->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
  Frame();
  DragY(960, 540, 600);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(scroll->content()->anchoredPosition().y, 0);
  EXPECT_NEAR(item->transform()->position().y, 540 + scroll->content()->anchoredPosition().y, 1e-3f);
  ClickAt(960, 540 + scroll->content()->anchoredPosition().y);  // where the item is now
  EXPECT_EQ(clicks, 1);
}

}  // namespace
