// What the renderer suites share: a clean engine on a small screen with a snapshot display
// attached, objects built with the UI test helpers, and checks of the picture by regions.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <optional>
#include <string>

#include "engine/render/snapshot_display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace engine {
// Colours print as numbers in failure messages.
inline void PrintTo(const Color32& c, std::ostream* os) {
  *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace render_test {

// A rectangle of pixels, x from the left and y from the top, half-open.
struct PixelBox {
  int x0, y0, x1, y1;
  PixelBox Inset(int d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
  int area() const { return (x1 - x0) * (y1 - y0); }
};

constexpr engine::Color32 kRed32{255, 0, 0, 255};
constexpr engine::Color32 kGreen32{0, 255, 0, 255};
constexpr engine::Color32 kBlue32{0, 0, 255, 255};
constexpr engine::Color32 kBlack32{0, 0, 0, 255};

inline bool SameColor(engine::Color32 a, engine::Color32 b, int tolerance = 2) {
  auto near = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

class RenderFixture : public ui_test::UiFixture {
 protected:
  static constexpr int kWidth = 320, kHeight = 180;

  void SetUp() override {
    UiFixture::SetUp();
    engine::Screen::SetResolution(kWidth, kHeight);
    display.emplace(ShotFolder());
    display->Attach();
  }
  void TearDown() override {
    display.reset();
    UiFixture::TearDown();
  }

  // A clean engine again with the display still attached, for one case of a table.
  void Restart() {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    engine::Screen::SetResolution(kWidth, kHeight);
    display->Attach();
  }

  // With QV_RENDER_SHOTS set, each test's pictures go to a folder of its name there, to look at.
  static std::string ShotFolder() {
    const char* root = std::getenv("QV_RENDER_SHOTS");
    if (!root || !*root) return {};
    return std::string(root) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // An overlay canvas over the screen (one canvas unit = one pixel).
  engine::RectTransform* MakeCanvas(int sortingOrder = 0) {
    engine::RectTransform* rt = ui_test::MakeRect("Canvas" + std::to_string(sortingOrder));
    rt->gameObject()->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return rt;
  }
  // A plain image of `color` whose centre is `offset` canvas units from the canvas's centre.
  engine::Image* MakeImage(engine::Transform* parent, engine::Vector2 size, engine::Vector2 offset, engine::Color color) {
    engine::RectTransform* rt = ui_test::MakeRect("Image", parent);
    ui_test::Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, offset);
    engine::Image* img = rt->gameObject()->AddComponent<engine::Image>();
    img->set_color(color);
    return img;
  }
  // Where a box of `size` centred `offset` from the screen's centre (y up) lands in pixels.
  static PixelBox BoxOf(engine::Vector2 size, engine::Vector2 offset) {
    const float cx = kWidth / 2.0f + offset.x, cy = kHeight / 2.0f - offset.y;
    return {static_cast<int>(cx - size.x / 2), static_cast<int>(cy - size.y / 2), static_cast<int>(cx + size.x / 2),
            static_cast<int>(cy + size.y / 2)};
  }

  // Pixels of the box for which `pred` holds.
  int Count(PixelBox b, const std::function<bool(engine::Color32)>& pred) const {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) n += pred(display->PixelAt(x, y)) ? 1 : 0;
    return n;
  }
  // Every pixel of the box has the colour.
  bool AllOf(PixelBox b, engine::Color32 c) const {
    return Count(b, [&](engine::Color32 p) { return SameColor(p, c); }) == b.area();
  }
  // Pixels of the screen outside the box that are not the background (black).
  int LitOutside(PixelBox b) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((x < b.x0 || x >= b.x1 || y < b.y0 || y >= b.y1) && !SameColor(display->PixelAt(x, y), {0, 0, 0, 255}))
          ++n;
    return n;
  }

  std::optional<engine::SnapshotDisplay> display;
};

}  // namespace render_test
