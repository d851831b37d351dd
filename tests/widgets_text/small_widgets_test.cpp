/*
 * Tests the button switch, the drag item, the frame-rate meter and the QR image maker through what
 * a user would see: label text, colours, positions and pixels. The widget tests advance the scene
 * with Frame() or Engine::Step, since starting, input and rate measuring happen inside frames. The
 * QR tests need no scene; they read the texture back with zbar.
 */
#include <gtest/gtest.h>
#include <zbar.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "foundation/app_config.h"
#include "foundation/data_manager.h"
#include "text_widgets_fixture.h"
#include "widgets/drag_item_icon.h"
#include "widgets/frame_utils.h"
#include "widgets/qr_code_utils.h"
#include "widgets/ui_button_switch.h"

using engine::Color;
using engine::GameObject;
using engine::Text;
using engine::Vector3;

namespace {

class SwitchTest : public text_widgets_test::TextWidgetsTest {
 protected:
  void SetUp() override {
    TextWidgetsTest::SetUp();
    AppConfig::LanguagePath = "CN";
    DataManager::Instance().UpdateLocalized("CN", R"({"10": "开", "11": "关"})");
    GameObject* go = Box("Switch", 960, 540, 120, 40)->gameObject();
    sw = go->AddComponent<UIButtonSwitch>();
    bg = go->AddComponent<engine::Image>();
    knob = Box("Knob", 960, 540, 30, 30, go->transform());
    Text* label = Label("Label", "before");
    sw->ImgBg = bg;
    sw->Circle = knob;
    sw->Txt = label->gameObject()->AddComponent<LocalizedText>();
    sw->ColorOn = {0, 1, 0, 1};
    sw->ColorOff = {1, 0, 0, 1};
    sw->OffSetX = 30;
    sw->TxtIdOn = 10;
    sw->TxtIdOff = 11;
    // Records the state seen inside the callback, so the tests also prove that IsOn already has
    // its new value when the callback runs.
    sw->ActionOnValueChange = [this] { calls.push_back(sw->IsOn()); };
  }
  void Expect(bool on, const std::string& label) {
    EXPECT_EQ(sw->IsOn(), on);
    EXPECT_EQ(bg->color(), on ? sw->ColorOn : sw->ColorOff);
    // OffSetX is 30, so the knob stands at x = 30 when on and at -30 when off.
    EXPECT_EQ(knob->localPosition(), (Vector3{on ? 30.0f : -30.0f, 0, 0}));
    EXPECT_EQ(sw->Txt->label->text(), label);
  }

  UIButtonSwitch* sw = nullptr;
  engine::Image* bg = nullptr;
  engine::Transform* knob = nullptr;
  std::vector<bool> calls;
};

TEST_F(SwitchTest, StartingShowsTheStateWithoutCalling) {
  Frame();
  Expect(false, "关");
  EXPECT_TRUE(calls.empty());
}

TEST_F(SwitchTest, EveryAssignmentShowsAndCallsEvenWithoutAChange) {
  Frame();
  sw->set_IsOn(true);
  // Blue is neither state's colour, so Expect can pass only if the second, equal assignment
  // repaints the background.
  bg->set_color({0, 0, 1, 1});
  sw->set_IsOn(true);
  Expect(true, "开");
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
}

TEST_F(SwitchTest, TwoClicksComeBackToTheFirstStateCallingTwice) {
  Frame();
  sw->OnClick();
  Expect(true, "开");
  sw->OnClick();
  Expect(false, "关");
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(SwitchTest, ANegativeOffIdClearsTheLabel) {
  // Set before the first frame, so the start itself shows the off state with this id and empties
  // the label.
  sw->TxtIdOff = -1;
  Frame();
  Expect(false, "");
}

class DragTest : public text_widgets_test::TextWidgetsTest {};

TEST_F(DragTest, TheObjectKeepsItsOffsetFromThePointerThroughTheDrag) {
  GameObject* icon = Box("Icon", 500, 500, 100, 100)->gameObject();
  icon->AddComponent<engine::Image>();
  icon->AddComponent<DragItemIcon>();
  PointerTo(470, 500);
  engine::Input::InjectMouseButtonDown(0);
  Frame();
  PointerTo(490, 500);  // past the drag threshold: the drag starts 10 pixels left of the pivot
  Frame();
  // Starting the drag moves nothing: the offset is 500 - 490 = 10, so pointer plus offset is still
  // 500.
  EXPECT_EQ(icon->transform()->position(), (Vector3{500, 500, 0}));
  for (auto [x, y] : std::vector<std::pair<float, float>>{{520, 500}, {700, 300}, {100, 900}}) {
    PointerTo(x, y);
    Frame();
    EXPECT_EQ(icon->transform()->position(), (Vector3{x + 10, y, 0}));
  }
  engine::Input::InjectMouseButtonUp(0);
  Frame();
  PointerTo(300, 300);
  Frame();
  // After the release the icon stays at its last drag position, 100 + 10 and 900, although the
  // pointer has moved on.
  EXPECT_EQ(icon->transform()->position(), (Vector3{110, 900, 0}));
}

class FrameUtilsTest : public text_widgets_test::TextWidgetsTest {
 protected:
  // Frames at 60 per second until the label changes or `limit` frames have run; the frames run.
  static int FramesUntilShown(Text* label, int limit) {
    const std::string before = label->text();
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (label->text() != before) return n;
    }
    return -1;
  }
};

TEST_F(FrameUtilsTest, ShowsTheRateAboutOnceASecond) {
  Text* label = Label("Fps", "");
  GameObject::Create("Meter")->AddComponent<FrameUtils>()->Txt = label;
  const int first = FramesUntilShown(label, 200);
  // The meter waits for more than one second: 60 frames of 1/60 sum to about 1, and rounding
  // decides whether the 60th or the 61st passes it.
  EXPECT_GE(first, 60);
  EXPECT_LE(first, 62);
  // The rate is cut to a whole number, so a quotient a hair under 60 shows as 59.
  EXPECT_TRUE(label->text() == "FPS: 60" || label->text() == "FPS: 59") << label->text();
  // Emptied because the second rate may give the same text, which FramesUntilShown could not tell
  // from no change.
  label->set_text("");
  const int second = FramesUntilShown(label, 200);
  EXPECT_GE(second, 60);
  EXPECT_LE(second, 62);
}

// Both counts are shared, so with two meters each frame adds two frames and twice its time: the
// rate comes out the same, measured every half second.
TEST_F(FrameUtilsTest, TwoMetersCountEveryFrameTwice) {
  Text* label = Label("Fps", "");
  GameObject::Create("Meter")->AddComponent<FrameUtils>()->Txt = label;
  GameObject::Create("Second")->AddComponent<FrameUtils>();
  const int first = FramesUntilShown(label, 200);
  // Each frame adds 2/60 of a second, so the limit is passed after 30 or 31 frames; 62 counted
  // over 1.033 seconds is still about 60.
  EXPECT_GE(first, 30);
  EXPECT_LE(first, 32);
  const int rate = FrameUtils::GetFrameRate();
  EXPECT_GE(rate, 59);
  EXPECT_LE(rate, 60);
}

TEST_F(FrameUtilsTest, WithoutALabelTheRateIsStillMeasured) {
  GameObject::Create("Meter")->AddComponent<FrameUtils>();
  EXPECT_EQ(FrameUtils::GetFrameRate(), 0);
  // At 30 frames a second, 62 steps last just over two seconds, enough for the sum to pass one
  // second after 30 or 31 of them.
  for (int i = 0; i < 62; ++i) engine::Engine::Step(1.0f / 30.0f);
  EXPECT_GE(FrameUtils::GetFrameRate(), 29);
  EXPECT_LE(FrameUtils::GetFrameRate(), 30);
}

// Reads the texture as the screen shows it: rows run bottom-up in the texture, top-down for zbar.
std::string Decode(const engine::Texture2D& tex) {
  const int w = tex.width(), h = tex.height();
  std::vector<engine::Color32> px = tex.GetPixels32();
  std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With h = 240, picture row 0 is read from texture row 239.
      const engine::Color32& c = px[static_cast<size_t>(h - 1 - y) * w + x];
      grey[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((c.r + c.g + c.b) / 3);
    }
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  // Switches off every symbol type first, so that only QR codes can be found.
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t* image = zbar::zbar_image_create();
  zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image, w, h);
  // With a null handler zbar does not free the buffer. It stays with grey, which has to outlive
  // the image; the image is destroyed below, before grey goes out of scope.
  zbar::zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
  std::string text;
  if (zbar::zbar_scan_image(scanner, image) == 1) {
    const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image);
    // zbar also reads turned codes, so the orientation is checked: a code that is not upright
    // leaves the text empty and fails the comparison.
    if (zbar::zbar_symbol_get_orientation(s) == zbar::ZBAR_ORIENT_UP)
      text.assign(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
  }
  zbar::zbar_image_destroy(image);
  zbar::zbar_image_scanner_destroy(scanner);
  return text;
}

TEST(QRCodeUtils, TheTextureReadsBackUpright) {
  for (const std::string& text : {std::string("https://example.com/login?code=8842"), std::string("扫码 登录")}) {
    SCOPED_TRACE(text);
    auto tex = QRCodeUtils::GenerateQRImage(text, 240, 240);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 240);
    EXPECT_EQ(tex->height(), 240);
    EXPECT_EQ(tex->format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(tex->updateCount(), 1u);  // applied
    EXPECT_TRUE(std::equal(tex->appliedData().begin(), tex->appliedData().end(), tex->GetRawTextureData().begin()));
    EXPECT_EQ(Decode(*tex), text);
  }
}

TEST(QRCodeUtils, ATextThatCannotBeEncodedGivesAnErrorLineAndNoTexture) {
  struct Case {
    std::string text;
    int width, height;
  };
  for (const Case& c : std::vector<Case>{
           {"", 200, 200},                        // empty
           {std::string(8000, 'x'), 2000, 2000},  // longer than any QR code holds
           {"fits no size", 10, 10},              // fewer pixels than modules
           {"zero size", 0, 200},
       }) {
    SCOPED_TRACE(c.text.substr(0, 20));
    // A fresh capture for each case, so the one error counted belongs to this call alone.
    engine::Console::Capture capture;
    EXPECT_EQ(QRCodeUtils::GenerateQRImage(c.text, c.width, c.height), nullptr);
    std::vector<std::string> errors = capture.texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(errors[0].rfind("No QR code image: ", 0), 0u) << errors[0];
  }
}

}  // namespace
