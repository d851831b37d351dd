/*
 * Builds one small dialog from a tree of ui nodes in two ways: directly with Build, and by
 * registering it as a template that Resources loads and Instantiate copies. The first test
 * inspects the resulting objects and rectangles, the second the drawn pixels.
 */
#include <gtest/gtest.h>

#include "engine/render/template_builder.h"
#include "engine/ui/raw_image.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class TemplateBuilderTest : public render_test::RenderFixture {};

// The bar stretches over the panel, and its offsets move the corners inward with y up: 10 from the
// left, right and bottom, 70 from the top. The picture hangs by its own top-right corner from that
// of the canvas.
ui::Node Dialog(std::shared_ptr<Texture2D> tex) {
  return ui::Node{
      "Dialog", ui::Canvas{.sortingOrder = 3},
      ui::Children{
          ui::Node{"Panel", ui::RectAt{.size = {200, 100}, .position = {-40, 0}}, ui::Image{.color = {1, 0, 0, 1}},
                   ui::Children{
                       ui::Node{"Bar", ui::Stretch{.offsetMin = {10, 10}, .offsetMax = {-10, -70}},
                                ui::Image{.color = {0, 1, 0, 1}, .raycastTarget = false}},
                   }},
          ui::Node{"Picture", ui::RectAt{.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .size = {20, 20}},
                   ui::RawImage{.texture = std::move(tex)},
                   ui::With{[](GameObject* go) { go->set_name("Picture!"); }}},
      }};
}

TEST_F(TemplateBuilderTest, ANodeTreeBuildsTheObjectsItReads) {
  GameObject* root = ui::Build(nullptr, Dialog(nullptr));
  EXPECT_EQ(root->name(), "Dialog");
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 3);
  GameObject* panel = GameObject::Find("Dialog/Panel");
  ASSERT_NE(panel, nullptr);
  auto* prt = static_cast<RectTransform*>(panel->transform());
  EXPECT_EQ(prt->sizeDelta(), (Vector2{200, 100}));
  EXPECT_EQ(prt->anchoredPosition(), (Vector2{-40, 0}));
  GameObject* bar = GameObject::Find("Dialog/Panel/Bar");
  ASSERT_NE(bar, nullptr);
  // The panel is 200 x 100, so the bar is 200 - 10 - 10 = 180 wide and 100 - 10 - 70 = 20 high.
  EXPECT_EQ(static_cast<RectTransform*>(bar->transform())->rect().width, 180);
  EXPECT_EQ(static_cast<RectTransform*>(bar->transform())->rect().height, 20);
  EXPECT_FALSE(bar->GetComponent<Image>()->raycastTarget);
  EXPECT_NE(GameObject::Find("Dialog/Picture!"), nullptr) << "With runs on the object";
  EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->GetComponent<RawImage>() != nullptr, true);
}

TEST_F(TemplateBuilderTest, ARegisteredTemplateInstantiatesAndDraws) {
  ui::RegisterTemplate("UI/TestDialog", Dialog(nullptr));
  ASSERT_TRUE(Resources::Has("UI/TestDialog"));
  GameObject* original = Resources::Load("UI/TestDialog");
  ASSERT_NE(original, nullptr);
  EXPECT_TRUE(original->isAsset());
  Frame();
  // The empty box excludes no pixel, so the whole screen is checked.
  EXPECT_EQ(LitOutside({0, 0, 0, 0}), 0) << "a template is not on the screen";
  Instantiate(original);
  Frame();
  // Panel: 200 x 100 at 40 left of the centre; its bar: the panel's bottom strip inset by 10.
  const render_test::PixelBox panel = BoxOf({200, 100}, {-40, 0});
  EXPECT_TRUE(render_test::SameColor(display->PixelAt(panel.x0 + 5, panel.y0 + 5), {255, 0, 0, 255}));
  // The panel covers x 20 to 220 and y 40 to 140, its bar x 30 to 210 and y 110 to 130. The box
  // checked is one pixel smaller on each side, which leaves the edges out.
  EXPECT_TRUE(AllOf({panel.x0 + 11, panel.y1 - 29, panel.x1 - 11, panel.y1 - 11}, {0, 255, 0, 255}));
  // The white raw image sits in the screen's top-right corner.
  EXPECT_TRUE(AllOf({kWidth - 19, 1, kWidth - 1, 19}, {255, 255, 255, 255}));
}

}  // namespace
