/*
 * Checks the screen templates in two ways: that a copy has the children its view needs, by path,
 * and that the references in a copied view lead into that same copy. Make gives the copy and At
 * finds a child below its root, so a renamed or moved child that is listed here fails with its
 * path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "boot/s_view_loading_core_wembra.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/s_view_update.h"
#include "boot/view_privacy_protocol.h"
#include "boot_views_fixture.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

using boot_views_test::At;
using boot_views_test::BootViewsTest;
using boot_views_test::Frames;
using boot_views_test::Hold;
using engine::GameObject;

namespace {

class TemplateTest : public BootViewsTest {};

// A template's path and the paths of its children, relative to the root of the copy.
struct TemplateCase {
  const char* path;
  std::vector<const char*> children;
};

TEST_F(TemplateTest, EachTemplateHoldsTheChildrenItsViewNames) {
  const std::vector<TemplateCase> cases = {
      {"UI/ViewLoadingWembra",
       {"loadingbg", "loadingbg/loading", "loadingbg/loading/loading_front", "loadingbg/loading/marker", "TextTips"}},
      {"UI/ViewSecondConfirmCore",
       {"BgBase/Title", "txt_tips", "btn_sure", "btn_sure/Content/Text", "btn_cancel", "btn_cancel/Content/Text"}},
      {"UI/ViewVersionUpdate", {"low", "low/btn_quit2", "update", "update/btn_quit", "update/btn_go"}},
      {"UI/PrivacyProtocolView",
       {"Base", "Base/btn_agree", "Base/btn_disagree", "Base/links/btn_text1", "Base/links/btn_text4", "Protocol",
        "Protocol/Viewport/Content/Text1", "Protocol/Viewport/Content/Text4", "Protocol/btn_close", "SecondConfirm",
        "SecondConfirm/btn_sure", "SecondConfirm/btn_return", "SecondTip", "SecondTip/btn_sure",
        "SecondTip/btn_return"}},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.path);
    GameObject* view = Make(c.path);
    // Stops before At is given a null root; the children are only expected, so that every missing
    // one in the list is reported.
    ASSERT_NE(view, nullptr);
    for (const char* child : c.children) EXPECT_NE(At(view, child), nullptr) << child;
  }
}

TEST_F(TemplateTest, TheViewsOfTheCopiesPointIntoTheirOwnCopy) {
  GameObject* loading = Make("UI/ViewLoadingWembra");
  auto* bar = loading->GetComponent<SViewLoadingCoreWembra>();
  ASSERT_NE(bar, nullptr);
  // The names are shifted: loading is the "loadingbg" object, the track, and loadingImg is its
  // child "loading", the bar.
  EXPECT_EQ(bar->loading.get(), At(loading, "loadingbg")->transform());
  EXPECT_EQ(bar->loadingImg.get(), At(loading, "loadingbg/loading")->transform());
  EXPECT_EQ(bar->loadingImgFront.get(), At(loading, "loadingbg/loading/loading_front")->GetComponent<engine::RawImage>());
  EXPECT_EQ(bar->TxtLoadingTips.get(), At(loading, "TextTips")->GetComponent<engine::Text>());
  EXPECT_EQ(bar->tranMarkerPoint.get(), At(loading, "loadingbg/loading/marker")->transform());

  GameObject* update = Make("UI/ViewVersionUpdate");
  auto* notice = update->GetComponent<SViewUpdate>();
  // These fields hold game objects, the ones above transforms or components, so each is compared
  // with the matching kind.
  EXPECT_EQ(notice->low.get(), At(update, "low"));
  EXPECT_EQ(notice->btn_go.get(), At(update, "update/btn_go"));
  EXPECT_EQ(notice->btn_quit2.get(), At(update, "low/btn_quit2"));

  GameObject* privacy = Make("UI/PrivacyProtocolView");
  auto* view = privacy->GetComponent<ViewPrivacyProtocol>();
  EXPECT_EQ(view->DefaultSelected.get(), At(privacy, "Base/btn_agree"));
  EXPECT_EQ(view->btnSure2.get(), At(privacy, "SecondTip/btn_sure"));
  // Asserted because index 3 is read next; indexes start at 0, so item 3 is Text4.
  ASSERT_EQ(view->ItemValue.size(), 4u);
  EXPECT_EQ(view->ItemValue[3].get(), At(privacy, "Protocol/Viewport/Content/Text4")->transform());
}

}  // namespace
