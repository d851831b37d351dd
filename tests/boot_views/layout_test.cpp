#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/view_privacy_protocol.h"
#include "boot_views_fixture.h"
#include "engine/ui/canvas.h"

using boot_views_test::At;
using boot_views_test::BootViewsTest;
using boot_views_test::Frames;
using boot_views_test::Hold;
using engine::GameObject;

namespace {

// A rectangle in screen pixels, from an object's world corners (the overlay canvas works in pixels).
struct Box {
  float x0, y0, x1, y1;
};
Box BoxOf(GameObject* go) {
  auto corners = static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners();
  return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}
bool Inside(Box inner, Box outer) {
  return inner.x0 >= outer.x0 - 0.5f && inner.y0 >= outer.y0 - 0.5f && inner.x1 <= outer.x1 + 0.5f &&
         inner.y1 <= outer.y1 + 0.5f;
}
bool Overlap(Box a, Box b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

class LayoutTest : public BootViewsTest {
 protected:
  // Every named element inside the screen, and no two of a group over each other.
  void Check(GameObject* view, const std::vector<std::vector<std::string>>& groups) {
    engine::Canvas::ForceUpdateCanvases();
    const Box screen{0, 0, 1920, 1080};
    for (auto& group : groups) {
      std::vector<Box> boxes;
      for (auto& path : group) {
        SCOPED_TRACE(path);
        GameObject* go = At(view, path);
        ASSERT_NE(go, nullptr);
        Box b = BoxOf(go);
        EXPECT_GT(b.x1 - b.x0, 1);
        EXPECT_GT(b.y1 - b.y0, 1);
        EXPECT_TRUE(Inside(b, screen)) << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
        boxes.push_back(b);
      }
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << group[i] << " over " << group[j];
    }
  }
};

TEST_F(LayoutTest, TheLoadingViewKeepsBarAndTipsApart) {
  GameObject* view = Make("UI/ViewLoadingWembra");
  Check(view, {{"loadingbg", "TextTips"}});
}

TEST_F(LayoutTest, TheConfirmDialogKeepsTitleMessageAndButtonsApart) {
  GameObject* view = Make("UI/ViewSecondConfirmCore");
  Check(view, {{"BgBase/Title", "txt_tips", "btn_sure", "btn_cancel"}});
  Box panel = BoxOf(At(view, "BgBase"));
  for (const char* path : {"BgBase/Title", "txt_tips", "btn_sure", "btn_cancel"})
    EXPECT_TRUE(Inside(BoxOf(At(view, path)), panel)) << path;
}

TEST_F(LayoutTest, TheUpdateNoticeKeepsItsButtonsApart) {
  GameObject* view = Make("UI/ViewVersionUpdate");
  Check(view, {{"low/Info", "low/btn_quit2"}});
  At(view, "update")->SetActive(true);
  Check(view, {{"update/Info", "update/btn_quit", "update/btn_go"}});
}

TEST_F(LayoutTest, ThePrivacyPagesKeepTheirPartsApart) {
  GameObject* view = Make("UI/PrivacyProtocolView");
  Frames(1);
  Check(view, {{"Base/Title", "Base/Summary", "Base/links/btn_text1", "Base/links/btn_text2", "Base/links/btn_text3",
                "Base/links/btn_text4", "Base/btn_agree"},
               {"Base/links", "Base/btn_disagree", "Base/btn_agree"}});
  view->GetComponent<ViewPrivacyProtocol>()->Show(1);
  Check(view, {{"Protocol/Viewport", "Protocol/btn_close"}});
  for (const char* page : {"SecondConfirm", "SecondTip"}) {
    At(view, page)->SetActive(true);
    Check(view, {{std::string(page) + "/Info", std::string(page) + "/btn_sure", std::string(page) + "/btn_return"}});
  }
}

TEST_F(LayoutTest, ThePanelsFitOnASmallerScreenToo) {
  engine::Screen::SetResolution(1280, 720);
  GameObject* view = Make("UI/ViewSecondConfirmCore");
  Frames(1);
  engine::Canvas::ForceUpdateCanvases();
  Box b = BoxOf(At(view, "btn_sure"));
  EXPECT_TRUE(Inside(BoxOf(At(view, "BgBase")), {0, 0, 1280, 720}));
  EXPECT_NEAR(b.x1 - b.x0, 360 * 1280.0f / 1920, 0.5f);
}

}  // namespace
