#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/vertical_layout_group.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::ExpectNear;
using ui_test::MakeRect;
using ui_test::Place;

namespace {

class LayoutTest : public ui_test::UiFixture {
 protected:
  // A 300 x 200 box at the origin, pivot at its centre.
  RectTransform* MakeBox() {
    RectTransform* box = MakeRect("Box");
    Place(box, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 200}, {0, 0});
    return box;
  }
  // A child with a layout element of these preferred sizes.
  static RectTransform* Item(RectTransform* parent, float prefW, float prefH, float flexW = -1) {
    RectTransform* rt = MakeRect("Item", parent);
    auto* le = rt->gameObject()->AddComponent<LayoutElement>();
    le->set_preferredWidth(prefW);
    le->set_preferredHeight(prefH);
    le->set_flexibleWidth(flexW);
    return rt;
  }
  // World rectangle of a child as (xMin, yMin, width, height).
  static Rect WorldRect(RectTransform* rt) {
    auto c = rt->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenFromTheTop) {
  RectTransform* box = MakeBox();
  auto* group = box->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->set_padding({10, 10, 5, 5});
  group->set_spacing(4);
  group->set_childForceExpandHeight(false);
  group->set_childForceExpandWidth(false);
  RectTransform* a = Item(box, 100, 30);
  RectTransform* b = Item(box, 500, 20);  // wider than the box: clamped to its inner width
  RectTransform* hidden = Item(box, 100, 1000);
  hidden->gameObject()->SetActive(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);

  EXPECT_EQ(WorldRect(a), (Rect{-140, 100 - 5 - 30, 100, 30}));
  EXPECT_EQ(WorldRect(b), (Rect{-140, 100 - 5 - 30 - 4 - 20, 280, 20}));
  EXPECT_EQ(group->preferredHeight(), 5 + 30 + 4 + 20 + 5);
  EXPECT_EQ(group->preferredWidth(), 10 + 500 + 10);
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareRoomAndAligns) {
  RectTransform* box = MakeBox();
  auto* group = box->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->set_childForceExpandWidth(false);
  group->set_childForceExpandHeight(false);
  group->set_spacing(10);
  RectTransform* a = Item(box, 50, 40, 1);
  RectTransform* b = Item(box, 50, 60, 3);
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  // 300 - 110 = 190 to spare, shared 1 : 3.
  EXPECT_NEAR(WorldRect(a).width, 50 + 47.5f, 1e-3);
  EXPECT_NEAR(WorldRect(b).width, 50 + 142.5f, 1e-3);
  EXPECT_NEAR(WorldRect(b).x, -150 + 97.5f + 10, 1e-3);
  EXPECT_NEAR(WorldRect(a).y + WorldRect(a).height, 100, 1e-3);  // upper-left alignment

  // Without flexible children the row is centred.
  for (RectTransform* rt : {a, b}) rt->gameObject()->GetComponent<LayoutElement>()->set_flexibleWidth(-1);
  group->set_childAlignment(TextAnchor::MiddleCenter);
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_NEAR(WorldRect(a).x, -55, 1e-3);
  EXPECT_NEAR(WorldRect(b).x, 5, 1e-3);
  EXPECT_NEAR(WorldRect(a).y, -20, 1e-3);  // 40 high in the middle of 200

  // Reversed, the last child comes first.
  group->set_reverseArrangement(true);
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_NEAR(WorldRect(b).x, -55, 1e-3);
}

TEST_F(LayoutTest, ContentSizeFitterSizesTheGroupToItsChildren) {
  RectTransform* list = MakeRect("List");
  Place(list, {0, 0}, {0, 0}, {0.5f, 1}, {100, 100}, {0, 0});  // grows downwards from its top
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->set_childForceExpandHeight(false);
  auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 3; ++i) Item(list, 80, 25);
  Frame();  // marked layouts are rebuilt before the frame ends
  EXPECT_EQ(list->rect().height, 75);
  EXPECT_EQ(list->rect().width, 100);  // unconstrained horizontally
  EXPECT_EQ(list->GetWorldCorners()[1].y, 0);  // the top stays

  // A new child grows it at the end of the next frame.
  RectTransform* extra = Item(list, 80, 40);
  EXPECT_EQ(list->rect().height, 75);
  Frame();
  EXPECT_EQ(list->rect().height, 115);
  EXPECT_EQ(WorldRect(extra).y, -115);

  // Deactivating a child takes it out of the layout.
  extra->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(list->rect().height, 75);

  fitter->set_horizontalFit(ContentSizeFitter::FitMode::MinSize);
  Frame();
  EXPECT_EQ(list->rect().width, 0);  // layout elements here give no min width
}

TEST_F(LayoutTest, FitterOnAnImageTakesTheSpriteSize) {
  RectTransform* rt = MakeRect("Icon");
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->set_sprite(Sprite::Create(std::make_shared<Texture2D>(40, 30), {0, 0, 40, 30}));
  auto* fitter = rt->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  EXPECT_EQ(rt->rect().width, 40);
  EXPECT_EQ(rt->rect().height, 30);
  EXPECT_EQ(LayoutUtility::GetPreferredWidth(rt), 40);
}

TEST_F(LayoutTest, LayoutElementOutranksAndIgnoreLayoutTakesOut) {
  RectTransform* box = MakeBox();
  auto* group = box->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->set_childForceExpandHeight(false);
  RectTransform* a = Item(box, 10, 50);
  auto* img = a->gameObject()->AddComponent<Image>();  // would say 0 x 0: the element's priority wins
  (void)img;
  RectTransform* floating = Item(box, 10, 70);
  floating->gameObject()->GetComponent<LayoutElement>()->set_ignoreLayout(true);
  RectTransform* b = Item(box, 10, 20);
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_EQ(WorldRect(a).height, 50);
  EXPECT_EQ(WorldRect(b).y, 100 - 50 - 20);
  EXPECT_EQ(group->preferredHeight(), 70);
}

TEST_F(LayoutTest, NestedGroupsRebuildOuterFirstOnce) {
  RectTransform* box = MakeBox();
  auto* outer = box->gameObject()->AddComponent<VerticalLayoutGroup>();
  outer->set_childForceExpandHeight(false);
  RectTransform* row = MakeRect("Row", box);
  auto* inner = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  inner->set_childForceExpandWidth(false);
  inner->set_childForceExpandHeight(false);
  RectTransform* cell = Item(row, 30, 45);
  Frame();
  // The row is as tall as its cell and as wide as the box; the cell sits at the box's top-left.
  EXPECT_EQ(WorldRect(row), (Rect{-150, 55, 300, 45}));
  EXPECT_EQ(WorldRect(cell), (Rect{-150, 55, 30, 45}));
  // Changing the cell marks the outermost group: the box's pass re-places everything.
  cell->gameObject()->GetComponent<LayoutElement>()->set_preferredHeight(60);
  Frame();
  EXPECT_EQ(WorldRect(row).height, 60);
  EXPECT_EQ(WorldRect(cell).y, 40);
}

}  // namespace
