#include <gtest/gtest.h>

#include <memory>

#include "engine/render/scene_drawer.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text/font.h"
#include "render_fixture.h"

using namespace engine;
using render_test::PixelBox;
using render_test::SameColor;
using render_test::kBlack32;
using render_test::kRed32;

namespace {

constexpr Color kRed{1, 0, 0, 1};

class PictureTest : public render_test::RenderFixture {};

TEST_F(PictureTest, AnImageCoversItsRectangleAndNothingOutsideIt) {
  RectTransform* canvas = MakeCanvas();
  MakeImage(canvas, {100, 50}, {40, 20}, kRed);
  Frame();
  const PixelBox box = BoxOf({100, 50}, {40, 20});  // x 150..250, y 45..95 from the top
  EXPECT_EQ(box.x0, 150);
  EXPECT_EQ(box.y0, 45);
  EXPECT_TRUE(AllOf(box.Inset(1), kRed32));
  // The edges may be shared half-way by the rasteriser; one pixel beyond them nothing is drawn.
  EXPECT_EQ(LitOutside(box.Inset(-1)), 0);
  EXPECT_GT(Count(box, [](Color32 c) { return SameColor(c, kRed32); }), box.Inset(1).area());
}

// A control's state tints its graphic in the picture: the remote's focus and a disabled button
// show as their colours, not as the graphic's own.
TEST_F(PictureTest, AControlsStateTintsItsGraphic) {
  RectTransform* canvas = MakeCanvas();
  Image* face = MakeImage(canvas, {100, 50}, {0, 0}, Color::White());
  auto* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  ColorBlock colors;
  colors.normalColor = kRed;
  colors.disabledColor = {0, 0, 1, 1};
  button->set_colors(colors);
  const PixelBox box = BoxOf({100, 50}, {0, 0}).Inset(1);
  Frame();
  EXPECT_TRUE(AllOf(box, kRed32));
  button->set_interactable(false);
  Frame();
  EXPECT_TRUE(AllOf(box, render_test::kBlue32));
}

TEST_F(PictureTest, WhatIsNotActiveOrEnabledIsNotDrawn) {
  RectTransform* canvas = MakeCanvas();
  Image* hidden = MakeImage(canvas, {40, 40}, {-60, 0}, kRed);
  Image* disabled = MakeImage(canvas, {40, 40}, {60, 0}, kRed);
  Frame();
  ASSERT_TRUE(AllOf(BoxOf({40, 40}, {-60, 0}).Inset(1), kRed32));
  hidden->gameObject()->SetActive(false);
  disabled->set_enabled(false);
  Frame();
  EXPECT_EQ(LitOutside({0, 0, 0, 0}), 0);
  canvas->gameObject()->GetComponent<Canvas>()->set_enabled(false);
  hidden->gameObject()->SetActive(true);
  Frame();
  EXPECT_EQ(LitOutside({0, 0, 0, 0}), 0) << "a disabled canvas draws nothing";
}

TEST_F(PictureTest, LaterSiblingsChildrenAndHigherCanvasesDrawOnTop) {
  RectTransform* low = MakeCanvas(5);
  RectTransform* high = MakeCanvas(1);  // enabled after the first, yet sorted under it
  Image* parent = MakeImage(low, {100, 100}, {-80, 0}, {0, 0, 1, 1});
  MakeImage(parent->transform(), {40, 40}, {0, 0}, {0, 1, 0, 1});   // a child over its parent
  MakeImage(low, {40, 40}, {-80 + 40, 0}, kRed);                     // a later sibling over both
  MakeImage(high, {60, 60}, {80, 0}, Color::White());
  MakeImage(low, {60, 60}, {80, 0}, {1, 1, 0, 1});                   // sorting order 5 over 1
  Frame();
  EXPECT_TRUE(SameColor(display->PixelAt(160 - 80 - 40, 90), {0, 0, 255, 255}));
  EXPECT_TRUE(SameColor(display->PixelAt(160 - 80 - 5, 90), {0, 255, 0, 255}));
  EXPECT_TRUE(SameColor(display->PixelAt(160 - 40 + 5, 90), kRed32));
  EXPECT_TRUE(SameColor(display->PixelAt(160 + 80, 90), {255, 255, 0, 255}));
}

// A 4 × 4 texture in quadrants: bottom red and green, top blue and white, in each format it may
// have. (Quadrants of 2 × 2 texels: SDL 2.26's software renderer samples a 2 × 2 texture wrongly
// when a quad's diagonal runs from bottom-left to top-right.)
// A scroll view's viewport with a mask: its content shows inside the viewport only, a mask inside
// it narrows that to their overlap, and what comes after the viewport is drawn unclipped again.
TEST_F(PictureTest, AMaskClipsWhatLiesUnderItToItsRectangle) {
  RectTransform* canvas = MakeCanvas();
  Image* viewport = MakeImage(canvas, {100, 60}, {0, 0}, Color::Clear());
  RectMask2D* mask = viewport->gameObject()->AddComponent<RectMask2D>();
  Image* content = MakeImage(viewport->transform(), {80, 200}, {0, 40}, kRed);  // runs far above and below
  MakeImage(canvas, {20, 20}, {120, 60}, {0, 0, 1, 1});  // a later sibling, outside the viewport
  Frame();
  const PixelBox view = BoxOf({100, 60}, {0, 0});
  const PixelBox column = BoxOf({80, 60}, {0, 0});  // the content's part inside the viewport
  EXPECT_TRUE(AllOf(column.Inset(1), kRed32));
  EXPECT_TRUE(AllOf(BoxOf({20, 20}, {120, 60}).Inset(1), {0, 0, 255, 255})) << "the clip ends with the viewport";
  auto redOutside = [&](PixelBox b) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((x < b.x0 || x >= b.x1 || y < b.y0 || y >= b.y1) && SameColor(display->PixelAt(x, y), kRed32)) ++n;
    return n;
  };
  EXPECT_EQ(redOutside(view), 0);

  // An inner mask reaching past the viewport's right edge: only the overlap shows.
  Image* inner = MakeImage(viewport->transform(), {60, 40}, {40, 0}, Color::Clear());
  inner->gameObject()->AddComponent<RectMask2D>();
  content->transform()->SetParent(inner->transform(), false);
  Frame();
  const PixelBox innerBox = BoxOf({60, 40}, {40, 0});
  const PixelBox overlap{innerBox.x0, innerBox.y0, view.x1, innerBox.y1};
  EXPECT_TRUE(AllOf(overlap.Inset(1), kRed32));
  EXPECT_EQ(redOutside(overlap), 0);

  // A disabled mask clips nothing; a mask of no size hides everything under it.
  inner->gameObject()->GetComponent<RectMask2D>()->set_enabled(false);
  mask->set_enabled(false);
  Frame();
  EXPECT_GT(redOutside(view), 0);
  mask->set_enabled(true);
  viewport->rectTransform()->set_sizeDelta({0, 0});
  Frame();
  EXPECT_EQ(redOutside({0, 0, 0, 0}), 0);
  EXPECT_TRUE(AllOf(BoxOf({20, 20}, {120, 60}).Inset(1), {0, 0, 255, 255}));
}

TEST_F(PictureTest, ARawImageShowsItsTextureTheRightWayUp) {
  const std::vector<Color32> quadrants{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  std::vector<Color32> pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(quadrants[(y / 2) * 2 + x / 2]);
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    SCOPED_TRACE(static_cast<int>(format));
    Restart();
    RectTransform* canvas = MakeCanvas();
    RectTransform* rt = ui_test::MakeRect("Raw", canvas);
    ui_test::Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}, {0, 0});
    auto tex = std::make_shared<Texture2D>(4, 4, format, false);
    tex->SetPixels32(pixels);
    tex->Apply();
    rt->gameObject()->AddComponent<RawImage>()->set_texture(tex);
    Frame();
    // Quadrant centres: 20 pixels in from the box's corners (box: x 120..200, y 50..130).
    EXPECT_TRUE(SameColor(display->PixelAt(140, 110), quadrants[0], 40)) << ::testing::PrintToString(display->PixelAt(140, 110)) << "bottom-left";
    EXPECT_TRUE(SameColor(display->PixelAt(180, 110), quadrants[1], 40)) << ::testing::PrintToString(display->PixelAt(180, 110)) << "bottom-right";
    EXPECT_TRUE(SameColor(display->PixelAt(140, 70), quadrants[2], 40)) << ::testing::PrintToString(display->PixelAt(140, 70)) << "top-left";
    EXPECT_TRUE(SameColor(display->PixelAt(180, 70), quadrants[3], 40)) << ::testing::PrintToString(display->PixelAt(180, 70)) << "top-right";
    EXPECT_EQ(LitOutside({119, 49, 201, 131}), 0);
  }
}

TEST_F(PictureTest, ATextureIsShownAsLastAppliedAndUploadedOnlyWhenApplied) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* rt = ui_test::MakeRect("Raw", canvas);
  ui_test::Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {0, 0});
  auto tex = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
  tex->SetPixels32(std::vector<Color32>(16, {255, 0, 0, 255}));
  tex->Apply();
  rt->gameObject()->AddComponent<RawImage>()->set_texture(tex);
  Frame();
  Frame();
  EXPECT_EQ(display->drawer().textures().uploads(), 1u);
  EXPECT_TRUE(SameColor(display->PixelAt(160, 90), kRed32));
  tex->SetPixels32(std::vector<Color32>(16, {0, 0, 255, 255}));
  Frame();
  EXPECT_TRUE(SameColor(display->PixelAt(160, 90), kRed32)) << "pixels set but not applied";
  tex->Apply();
  Frame();
  EXPECT_TRUE(SameColor(display->PixelAt(160, 90), {0, 0, 255, 255}));
  EXPECT_EQ(display->drawer().textures().uploads(), 2u);
  // Replaced in place by a larger texture applied as often (as a glyph atlas grows): shown anew.
  *tex = Texture2D(8, 8, TextureFormat::RGBA32, false);
  tex->SetPixels32(std::vector<Color32>(64, {0, 255, 0, 255}));
  tex->Apply();
  tex->Apply();
  ASSERT_EQ(tex->updateCount(), 2u);
  Frame();
  EXPECT_TRUE(SameColor(display->PixelAt(160, 90), {0, 255, 0, 255}));
  // And by one of the same size, as a cleared atlas is.
  *tex = Texture2D(8, 8, TextureFormat::RGBA32, false);
  tex->SetPixels32(std::vector<Color32>(64, {255, 255, 0, 255}));
  tex->Apply();
  tex->Apply();
  Frame();
  EXPECT_TRUE(SameColor(display->PixelAt(160, 90), {255, 255, 0, 255}));
  // Once nothing holds the texture, its copy goes.
  rt->gameObject()->GetComponent<RawImage>()->set_texture(nullptr);
  tex.reset();
  Frame();
  EXPECT_EQ(display->drawer().textures().size(), 0u);
}

// A radial fill of a quarter covers about a quarter of the box; half and none likewise.
TEST_F(PictureTest, ARadialFillCoversItsShareOfTheBox) {
  RectTransform* canvas = MakeCanvas();
  Image* img = MakeImage(canvas, {120, 120}, {0, 0}, Color::White());
  img->set_type(Image::Type::Filled);
  img->set_fillMethod(Image::FillMethod::Radial360);
  const PixelBox box = BoxOf({120, 120}, {0, 0});
  for (float amount : {0.25f, 0.5f, 0.0f, 1.0f}) {
    SCOPED_TRACE(amount);
    img->set_fillAmount(amount);
    Frame();
    const int lit = Count(box, [](Color32 c) { return c.r > 128; });
    EXPECT_NEAR(static_cast<double>(lit) / box.area(), amount, 0.02);
    EXPECT_EQ(LitOutside(box), 0);
  }
  // The quarter from the bottom, clockwise, is the box's lower-left quarter.
  img->set_fillAmount(0.25f);
  Frame();
  EXPECT_TRUE(AllOf({box.x0 + 2, 90 + 2, 160 - 2, box.y1 - 2}, {255, 255, 255, 255}));
  EXPECT_TRUE(AllOf({160 + 2, box.y0 + 2, box.x1 - 2, box.y1 - 2}, kBlack32));
}

// Text draws from the glyph atlas: an Alpha8 texture whose coverage becomes the alpha of the
// vertex colour. This graphic lays out glyph quads the way a text component does.
class GlyphRun : public Graphic {
 public:
  std::shared_ptr<Font> font;
  std::string text;
  int size = 32;

  std::shared_ptr<Texture2D> mainTexture() const override {
    // The atlas lives inside the font: the font keeps it alive.
    return font ? std::shared_ptr<Texture2D>(font, const_cast<Texture2D*>(&font->texture())) : nullptr;
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    vh.Clear();
    font->RequestCharactersInTexture(text, size);
    const Rect r = GetPixelAdjustedRect();
    float pen = r.x;
    const float baseline = r.y + 8;
    const Color32 c = Color32::From(color());
    for (char ch : text) {
      CharacterInfo info;
      if (!font->GetCharacterInfo(static_cast<char32_t>(ch), info, size)) continue;
      if (info.maxX > info.minX) {
        UIVertex q[4];
        const float x0 = pen + static_cast<float>(info.minX), x1 = pen + static_cast<float>(info.maxX);
        const float y0 = baseline + static_cast<float>(info.minY), y1 = baseline + static_cast<float>(info.maxY);
        const Vector2 a = info.uvBottomLeft, b = info.uvTopRight;
        q[0] = UIVertex::simpleVert(), q[0].position = {x0, y0}, q[0].uv0 = {a.x, a.y};
        q[1] = UIVertex::simpleVert(), q[1].position = {x0, y1}, q[1].uv0 = {a.x, b.y};
        q[2] = UIVertex::simpleVert(), q[2].position = {x1, y1}, q[2].uv0 = {b.x, b.y};
        q[3] = UIVertex::simpleVert(), q[3].position = {x1, y0}, q[3].uv0 = {b.x, a.y};
        for (auto& v : q) v.color = c;
        vh.AddUIVertexQuad(q);
      }
      pen += info.advance;
    }
  }
};

TEST_F(PictureTest, TextLeavesGlyphPixelsInsideItsBoxOnly) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* rt = ui_test::MakeRect("Text", canvas);
  ui_test::Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 48}, {0, 0});
  GlyphRun* run = rt->gameObject()->AddComponent<GlyphRun>();
  run->font = Font::CreateDefault();
  run->text = "Hello";
  run->set_color({0, 1, 0, 1});
  Frame();
  ASSERT_EQ(run->font->texture().format(), TextureFormat::Alpha8);
  const PixelBox box = BoxOf({200, 48}, {0, 0});
  const int glyph = Count(box, [](Color32 c) { return c.g > 128 && c.r < 64 && c.b < 64; });
  // Five glyphs of 32 pixels: a good share of the box, yet far from all of it.
  EXPECT_GT(glyph, 300);
  EXPECT_LT(glyph, box.area() / 2);
  EXPECT_EQ(LitOutside(box), 0);
  // The coverage tints: anti-aliased edges are darker greens, never white.
  EXPECT_EQ(Count(box, [](Color32 c) { return c.r > 64 || c.b > 64; }), 0);
}

// A canvas in front of a camera lands where an overlay would (one canvas unit = one pixel), under
// every overlay whatever their sorting orders.
TEST_F(PictureTest, ACameraCanvasIsProjectedThroughItsCameraUnderTheOverlays) {
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Restart();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->set_position({3, -2, -10});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographic = orthographic;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    RectTransform* camCanvas = ui_test::MakeRect("CameraCanvas");
    Canvas* cv = camCanvas->gameObject()->AddComponent<Canvas>();
    cv->worldCamera = cam;
    cv->set_renderMode(RenderMode::ScreenSpaceCamera);
    cv->sortingOrder = 100;
    MakeImage(camCanvas, {100, 50}, {40, 20}, kRed);
    RectTransform* overlay = MakeCanvas(-5);
    MakeImage(overlay, {20, 20}, {40, 20}, {0, 0, 1, 1});
    Frame();
    const PixelBox box = BoxOf({100, 50}, {40, 20});
    EXPECT_EQ(LitOutside(box.Inset(-2)), 0);
    EXPECT_EQ(Count(box.Inset(2), [](Color32 c) { return SameColor(c, kRed32); }), box.Inset(2).area() - 20 * 20);
    EXPECT_TRUE(AllOf(BoxOf({20, 20}, {40, 20}).Inset(1), {0, 0, 255, 255}));
  }
}

TEST_F(PictureTest, TheMainCameraClearsToItsBackground) {
  GameObject* cam = GameObject::Create("Main Camera");
  Camera* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0, 0, 1, 1};
  Frame();
  EXPECT_TRUE(AllOf({0, 0, kWidth, kHeight}, {0, 0, 255, 255}));
}

TEST_F(PictureTest, ThePictureFollowsTheScreensSize) {
  RectTransform* canvas = MakeCanvas();
  // Stretched over the canvas: it fills whatever the screen is.
  RectTransform* rt = ui_test::MakeRect("Fill", canvas);
  ui_test::Place(rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rt->gameObject()->AddComponent<Image>()->set_color(kRed);
  Frame();
  Screen::SetResolution(200, 100);
  Frame();
  EXPECT_EQ(display->width(), 200);
  EXPECT_EQ(display->height(), 100);
  for (int y = 0; y < 100; y += 9)
    for (int x = 0; x < 200; x += 9) ASSERT_TRUE(SameColor(display->PixelAt(x, y), kRed32)) << x << "," << y;
}

}  // namespace
