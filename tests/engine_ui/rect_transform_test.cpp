#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_behaviour.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::ExpectNear;
using ui_test::MakeRect;
using ui_test::Place;

namespace {

class RectTransformTest : public ui_test::UiFixture {};

struct RectCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect rect;           // expected, local
  Vector3 bottomLeft;  // expected world corner 0
  Vector3 topRight;    // expected world corner 2
};

// The parent is 200 x 100 with its pivot at the lower-left corner, at world (1000, 500).
TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheRectAndWorldCorners) {
  const RectCase cases[] = {
      {"centred point anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {-20, -10, 40, 20},
       {1080, 540, 0}, {1120, 560, 0}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100},
       {1000, 500, 0}, {1200, 600, 0}},
      {"stretched less 10 each side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-90, -40, 180, 80},
       {1010, 510, 0}, {1190, 590, 0}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {30, 10}, {5, -5}, {0, -10, 30, 10},
       {1005, 585, 0}, {1035, 595, 0}},
      {"bottom-right, pivot at its own bottom-right", {1, 0}, {1, 0}, {1, 0}, {50, 50}, {0, 0}, {-50, 0, 50, 50},
       {1150, 500, 0}, {1200, 550, 0}},
      {"stretched horizontally only", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-40, 30}, {20, 10}, {0, -15, 160, 30},
       {1020, 545, 0}, {1180, 575, 0}},
  };
  RectTransform* parent = MakeRect("Parent");
  Place(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {1000, 500});
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* rt = MakeRect("Child", parent);
    Place(rt, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition);
    EXPECT_EQ(rt->rect(), c.rect);
    auto corners = rt->GetWorldCorners();
    ExpectNear(corners[0], c.bottomLeft);
    ExpectNear(corners[2], c.topRight);
    ExpectNear(corners[1], {c.bottomLeft.x, c.topRight.y, 0});
    ExpectNear(corners[3], {c.topRight.x, c.bottomLeft.y, 0});
  }
}

TEST_F(RectTransformTest, NestedStretchFollowsEveryParentAndScale) {
  RectTransform* root = MakeRect("Root");
  Place(root, {0, 0}, {0, 0}, {0.5f, 0.5f}, {400, 200}, {0, 0});
  root->set_localScale({2, 2, 1});
  RectTransform* mid = MakeRect("Mid", root);
  Place(mid, {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});  // left half, 10 in from each side
  RectTransform* leaf = MakeRect("Leaf", mid);
  Place(leaf, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  leaf->set_offsetMin({5, 5});
  leaf->set_offsetMax({-5, -5});

  EXPECT_EQ(mid->rect(), (Rect{-90, -90, 180, 180}));
  EXPECT_EQ(leaf->rect().width, 170);
  EXPECT_EQ(leaf->rect().height, 170);
  auto c = leaf->GetWorldCorners();
  // Root spans x -400..400 and y -200..200 in world; mid is x -380..-20, y -180..180.
  ExpectNear(c[0], {-370, -170, 0});
  ExpectNear(c[2], {-30, 170, 0});

  // Growing the root re-places everything below it, keeping each anchored position.
  root->set_sizeDelta({600, 200});
  EXPECT_EQ(mid->rect().width, 280);
  EXPECT_EQ(mid->anchoredPosition(), (Vector2{0, 0}));
  c = leaf->GetWorldCorners();
  ExpectNear(c[0], {-570, -170, 0});
  ExpectNear(c[2], {-30, 170, 0});
}

TEST_F(RectTransformTest, OffsetsRoundTripAndSetSizeKeepsAnchors) {
  RectTransform* parent = MakeRect("Parent");
  Place(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 0});
  RectTransform* rt = MakeRect("Child", parent);
  Place(rt, {0.2f, 0.1f}, {0.8f, 0.5f}, {0.25f, 0.75f}, {10, 20}, {3, 4});
  rt->set_offsetMin({-7, 9});
  rt->set_offsetMax({11, -13});
  EXPECT_NEAR(rt->offsetMin().x, -7, 1e-4);
  EXPECT_NEAR(rt->offsetMin().y, 9, 1e-4);
  EXPECT_NEAR(rt->offsetMax().x, 11, 1e-4);
  EXPECT_NEAR(rt->offsetMax().y, -13, 1e-4);
  // The rect is the anchor box (180 x 120) grown by the offsets.
  EXPECT_NEAR(rt->rect().width, 180 + 11 + 7, 1e-3);
  EXPECT_NEAR(rt->rect().height, 120 - 13 - 9, 1e-3);

  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
  EXPECT_NEAR(rt->rect().width, 50, 1e-4);
  EXPECT_EQ(rt->anchorMin(), (Vector2{0.2f, 0.1f}));

  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 40);
  auto c = rt->GetWorldCorners();
  EXPECT_NEAR(c[1].y, 150 - 10, 1e-3);  // top edge 10 below the parent's top
  EXPECT_NEAR(c[1].y - c[0].y, 40, 1e-3);
}

TEST_F(RectTransformTest, ThreeDimensionalAnchoredPositionAndMovingByPosition) {
  RectTransform* parent = MakeRect("Parent");
  Place(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0});
  RectTransform* rt = MakeRect("Child", parent);
  rt->set_anchoredPosition3D({5, 6, 7});
  ExpectNear(rt->localPosition(), {55, 56, 7});
  EXPECT_EQ(rt->anchoredPosition3D(), (Vector3{5, 6, 7}));
  // Moving it in world space (a drag) moves the anchored position with it.
  rt->set_position({10, 20, 7});
  EXPECT_NEAR(rt->anchoredPosition().x, -40, 1e-4);
  EXPECT_NEAR(rt->anchoredPosition().y, -30, 1e-4);
  // And a new parent size keeps that anchored position.
  parent->set_sizeDelta({200, 100});
  ExpectNear(rt->localPosition(), {60, 20, 7});
}

TEST_F(RectTransformTest, CreatedUnderAParentIsPlacedAtOnceAndWakes) {
  RectTransform* parent = MakeRect("Parent");
  Place(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {0, 0});
  RectTransform* rt = MakeRect("Child", parent);
  // Its anchors (centre) put it at the middle of a parent whose pivot is at the corner.
  ExpectNear(rt->localPosition(), {50, 20, 0});
  EXPECT_TRUE(rt->isActiveAndEnabled());
}

TEST_F(RectTransformTest, ReparentingWithoutKeepingWorldPositionKeepsTheAnchoring) {
  RectTransform* a = MakeRect("A");
  Place(a, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {0, 0});
  RectTransform* b = MakeRect("B");
  Place(b, {0, 0}, {0, 0}, {0, 0}, {300, 300}, {1000, 0});
  RectTransform* rt = MakeRect("Child", a);
  Place(rt, {1, 1}, {1, 1}, {1, 1}, {10, 10}, {-2, -2});
  rt->SetParent(b, false);
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{-2, -2}));
  auto c = rt->GetWorldCorners();
  ExpectNear(c[2], {1298, 298, 0});
  // Keeping the world position instead: the corner stays, the anchored position changes.
  rt->SetParent(a, true);
  c = rt->GetWorldCorners();
  ExpectNear(c[2], {1298, 298, 0});
  EXPECT_NEAR(rt->anchoredPosition().x, 1298 - 50, 1e-3);
}

// Counts the size notifications that reach a component on the object.
class SizeProbe : public UIBehaviour {
 public:
  int changes = 0;

 protected:
  void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST_F(RectTransformTest, SizeNotificationsOnlyWhenTheRectChanges) {
  RectTransform* parent = MakeRect("Parent");
  RectTransform* rt = MakeRect("Child", parent);
  Place(rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* probe = rt->gameObject()->AddComponent<SizeProbe>();
  rt->set_anchoredPosition({5, 5});  // moves only
  EXPECT_EQ(probe->changes, 0);
  parent->set_sizeDelta({120, 100});  // the stretched child grows
  EXPECT_EQ(probe->changes, 1);
  parent->set_anchoredPosition({9, 9});
  EXPECT_EQ(probe->changes, 1);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointWithoutAndWithACamera) {
  RectTransform* rt = MakeRect("Track");
  Place(rt, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 50}, {400, 300});
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {350, 310}, nullptr, local));
  EXPECT_NEAR(local.x, -50, 1e-3);
  EXPECT_NEAR(local.y, 10, 1e-3);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {300, 275}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {299, 275}));

  // A rectangle turned edge-on to the overlay ray: the ray never meets its plane.
  rt->set_localEulerAngles({0, 90, 0});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {350, 310}, nullptr, local));
  rt->set_localEulerAngles({0, 0, 0});

  // Through a perspective camera 10 units in front of a world-space rect at the origin.
  GameObject* camGo = GameObject::Create("Main Camera");
  auto* cam = camGo->AddComponent<Camera>();
  camGo->transform()->set_position({0, 0, -10});
  rt->set_anchoredPosition({0, 0});
  rt->set_localScale({0.01f, 0.01f, 0.01f});  // 200 x 50 units -> 2 x 0.5 world
  Vector3 worldRight = rt->TransformPoint({80, 0, 0});
  Vector3 screen = cam->WorldToScreenPoint(worldRight);
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {screen.x, screen.y}, cam, local));
  EXPECT_NEAR(local.x, 80, 1e-2);
  EXPECT_NEAR(local.y, 0, 1e-2);
  // Behind the camera: the ray cannot reach it.
  camGo->transform()->set_position({0, 0, 10});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {960, 540}, cam, local));
}

}  // namespace
