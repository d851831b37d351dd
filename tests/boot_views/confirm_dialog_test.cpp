#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "boot/s_view_second_confirm_core.h"
#include "boot_views_fixture.h"
#include "engine/core/console.h"
#include "widgets/button_base.h"
#include "widgets/localized_text.h"

using boot_views_test::At;
using boot_views_test::BootViewsTest;
using boot_views_test::Frames;
using boot_views_test::Hold;
using engine::GameObject;
using Type = SECOND_CONFIRM_TYPE_CORE;

namespace {

class ConfirmDialogTest : public BootViewsTest {
 protected:
  static void Open(Type type, std::function<void()> ok = nullptr, std::function<void()> cancel = nullptr,
                   bool focusOk = true, const std::string& msg = "网络连接失败，请检查网络") {
    SViewSecondConfirmCore::ShowTips(msg, std::move(ok), std::move(cancel), type, "提示", "重试", "退出", focusOk);
  }
  static SViewSecondConfirmCore* dialog() { return SViewSecondConfirmCore::Current(); }
  static GameObject* sure() { return dialog()->BtnSure.get(); }
  static GameObject* cancel() { return dialog()->BtnCancel.get(); }
};

TEST_F(ConfirmDialogTest, ItIsMadeUnderTheBootCanvasWithTheGivenTexts) {
  Open(Type::OK_CANCEL);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->transform()->parent(), uiLogo->transform());
  EXPECT_EQ(dialog()->txtInfo->label->text(), "网络连接失败，请检查网络");
  EXPECT_EQ(dialog()->txtTitle->label->text(), "提示");
  EXPECT_EQ(dialog()->txtBtnSure->label->text(), "重试");
  EXPECT_EQ(dialog()->txtBtnCancel->label->text(), "退出");
  EXPECT_EQ(dialog()->txtBtnSure->gameObject(), At(dialog()->gameObject(), "btn_sure/Content/Text"));
}

TEST_F(ConfirmDialogTest, ItsLabelsAreLocalisedAndItsButtonsTakeTheRemotesFocus) {
  Open(Type::OK_CANCEL);
  for (const char* path : {"BgBase/Title", "txt_tips", "btn_sure/Content/Text", "btn_cancel/Content/Text"}) {
    SCOPED_TRACE(path);
    auto* label = At(dialog()->gameObject(), path)->GetComponent<LocalizedText>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->label.get(), label->gameObject()->GetComponent<engine::Text>());
  }
  for (GameObject* button : {sure(), cancel()}) {
    SCOPED_TRACE(button->name());
    auto* focus = button->GetComponent<ButtonBase>();
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(focus->SelectTrans.get(), nullptr);
    EXPECT_TRUE(focus->SelectTrans->IsChildOf(button->transform()));
    EXPECT_FALSE(focus->SelectTrans->gameObject()->activeSelf());
    EXPECT_EQ(focus->strAudioClipName, std::optional<std::string>(""));
  }
  Frames(1);  // the first focus: OK, grown and highlighted
  EXPECT_TRUE(sure()->GetComponent<ButtonBase>()->SelectTrans->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(sure()->transform()->localScale().x, ButtonBase::kFocusScale);
}

// The remote's OK key reaches the focused button through the event system and its focus
// component alike: the press runs the callback once.
TEST_F(ConfirmDialogTest, OneOkPressRunsTheCallbackOnce) {
  for (bool focusOk : {true, false}) {
    SCOPED_TRACE(focusOk);
    int oks = 0, cancels = 0;
    Open(Type::OK_CANCEL, [&] { ++oks; }, [&] { ++cancels; }, focusOk);
    Frames(1);
    engine::Input::InjectKeyPress(engine::KeyCode::Return);
    Frames(2);
    EXPECT_EQ(oks, focusOk ? 1 : 0);
    EXPECT_EQ(cancels, focusOk ? 0 : 1);
    EXPECT_EQ(dialog(), nullptr);
  }
}

// A dialog goes at the end of its frame: a second press that reaches it before then (the logic
// calling its buttons, or a callback pressing again) runs no callback a second time.
TEST_F(ConfirmDialogTest, PressesAfterTheFirstInItsFrameRunNothing) {
  struct Case {
    const char* name;
    void (SViewSecondConfirmCore::*first)();
    void (SViewSecondConfirmCore::*second)();
    int oks, cancels;
  };
  using D = SViewSecondConfirmCore;
  for (Case c : std::vector<Case>{{"OK twice", &D::OnBtnSure, &D::OnBtnSure, 1, 0},
                                  {"OK then Cancel", &D::OnBtnSure, &D::OnBtnCancel, 1, 0},
                                  {"Cancel then OK", &D::OnBtnCancel, &D::OnBtnSure, 0, 1}}) {
    SCOPED_TRACE(c.name);
    int oks = 0, cancels = 0;
    Open(Type::OK_CANCEL, [&] { ++oks; }, [&] { ++cancels; });
    SViewSecondConfirmCore* d = dialog();
    (d->*c.first)();
    (d->*c.second)();
    EXPECT_EQ(oks, c.oks);
    EXPECT_EQ(cancels, c.cancels);
    Frames(1);
    EXPECT_EQ(dialog(), nullptr);
  }
  // "重连" whose retry fails at once opens a new dialog; pressing the old one again reaches neither.
  int retries = 0;
  std::function<void()> retry;
  retry = [&] {
    ++retries;
    Open(Type::OK_CANCEL, retry);
  };
  Open(Type::OK_CANCEL, retry);
  SViewSecondConfirmCore* old = dialog();
  old->OnBtnSure();
  old->OnBtnSure();
  EXPECT_EQ(retries, 1);
  EXPECT_NE(dialog(), old);
}

TEST_F(ConfirmDialogTest, TheLayoutFollowsTheType) {
  struct Case {
    Type type;
    bool cancelShown;
    float sureX;
  };
  for (Case c : std::vector<Case>{{Type::OK, false, 0}, {Type::OK_CANCEL, true, 206}, {Type::Cancel, true, 206},
                                  {Type::OK, false, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Open(c.type);
    EXPECT_EQ(cancel()->activeSelf(), c.cancelShown);
    EXPECT_EQ(sure()->transform()->localPosition().x, c.sureX);
    EXPECT_EQ(dialog()->type(), c.type);
  }
}

TEST_F(ConfirmDialogTest, AnUnknownTypeKeepsTheLayoutButTakesTheCallbacks) {
  int first = 0, second = 0;
  Open(Type::OK, [&] { ++first; });
  const float y = sure()->transform()->localPosition().y;
  Open(static_cast<Type>(7), [&] { ++second; });
  EXPECT_FALSE(cancel()->activeSelf());
  EXPECT_EQ(sure()->transform()->localPosition().x, 0);
  EXPECT_EQ(sure()->transform()->localPosition().y, y);
  Submit(sure());
  EXPECT_EQ(first, 0);  // dropped unrun when the dialog was shown again
  EXPECT_EQ(second, 1);
}

TEST_F(ConfirmDialogTest, EachButtonRunsItsCallbackAndCloses) {
  struct Case {
    bool pressSure;
    bool withCallbacks;
  };
  for (Case c : std::vector<Case>{{true, true}, {false, true}, {true, false}, {false, false}}) {
    SCOPED_TRACE(testing::Message() << "sure " << c.pressSure << " callbacks " << c.withCallbacks);
    int oks = 0, cancels = 0;
    if (c.withCallbacks) Open(Type::OK_CANCEL, [&] { ++oks; }, [&] { ++cancels; });
    else Open(Type::OK_CANCEL);
    engine::Ref<GameObject> made(dialog()->gameObject());
    Submit(c.pressSure ? sure() : cancel());
    EXPECT_EQ(oks, c.withCallbacks && c.pressSure ? 1 : 0);
    EXPECT_EQ(cancels, c.withCallbacks && !c.pressSure ? 1 : 0);
    EXPECT_FALSE(made);
    EXPECT_EQ(dialog(), nullptr);
  }
}

TEST_F(ConfirmDialogTest, ACallbackThatAsksAgainGetsANewDialog) {
  int retries = 0;
  std::function<void()> retry = [&] {
    ++retries;
    Open(Type::OK, nullptr, nullptr, true, "仍然无法连接");
  };
  Open(Type::OK_CANCEL, retry);
  GameObject* first = dialog()->gameObject();
  Submit(sure());
  EXPECT_EQ(retries, 1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_NE(dialog()->gameObject(), first);
  EXPECT_EQ(dialog()->txtInfo->label->text(), "仍然无法连接");
  Frames(2);
  EXPECT_NE(dialog(), nullptr);
}

TEST_F(ConfirmDialogTest, TheFirstFocusLandsOneFrameLater) {
  for (bool focusOk : {true, false}) {
    SCOPED_TRACE(focusOk);
    events->SetSelectedGameObject(nullptr);
    Open(Type::OK_CANCEL, nullptr, nullptr, focusOk);
    EXPECT_EQ(selected(), nullptr);
    Frames(1);
    EXPECT_EQ(selected(), focusOk ? sure() : cancel());
    Submit(cancel());
  }
}

TEST_F(ConfirmDialogTest, ShowingAgainDoesNotMoveTheFocus) {
  Open(Type::OK_CANCEL, nullptr, nullptr, true);
  GameObject* made = dialog()->gameObject();
  Frames(1);
  Open(Type::OK_CANCEL, nullptr, nullptr, false, "second");
  Frames(3);
  EXPECT_EQ(dialog()->gameObject(), made);
  EXPECT_EQ(selected(), sure());
}

TEST_F(ConfirmDialogTest, WideScreensMatchTheCanvasToTheHeight) {
  engine::Screen::SetResolution(2560, 1080);
  Open(Type::OK);
  Frames(1);
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
}

TEST_F(ConfirmDialogTest, WithoutTheBootCanvasNothingIsShownAndTheLineSaysWhy) {
  engine::Object::DestroyImmediate(uiLogo);
  engine::Console::Capture cap;
  Open(Type::OK);
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_EQ(cap.texts(engine::LogType::Error).size(), 1u);
  EXPECT_NE(cap.texts(engine::LogType::Error)[0].find("Launcher/UI_LOGO"), std::string::npos);
}

}  // namespace
