#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::MakeRect;
using ui_test::Place;

namespace {

class ImageTest : public ui_test::UiFixture {
 protected:
  // A 200 x 100 image (pivot at its centre) on a canvas, with a sprite over the left half of a
  // 128 x 64 texture.
  Image* MakeImage() {
    canvasRt = MakeRect("Canvas");
    canvasRt->gameObject()->AddComponent<Canvas>();
    RectTransform* rt = MakeRect("Image", canvasRt);
    Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
    Image* img = rt->gameObject()->AddComponent<Image>();
    img->set_sprite(Sprite::Create(std::make_shared<Texture2D>(128, 64), {0, 0, 64, 64}));
    return img;
  }
  static const UIMesh& Built(Image* img) {
    Canvas::ForceUpdateCanvases();
    return img->mesh();
  }
  static bool Has(const UIMesh& m, Vector2 p) {
    for (auto& v : m.vertices)
      if (std::fabs(v.position.x - p.x) < 1e-3f && std::fabs(v.position.y - p.y) < 1e-3f) return true;
    return false;
  }
  RectTransform* canvasRt = nullptr;
};

TEST_F(ImageTest, SimpleImageIsOneQuadWithTheSpriteCoordinates) {
  Image* img = MakeImage();
  img->set_color({1, 0, 0, 0.5f});
  const UIMesh& m = Built(img);
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(m.vertices[0].position, (Vector3{-100, -50, 0}));
  EXPECT_EQ(m.vertices[2].position, (Vector3{100, 50, 0}));
  EXPECT_EQ(m.vertices[0].uv0, (Vector4{0, 0, 0, 0}));
  EXPECT_EQ(m.vertices[2].uv0, (Vector4{0.5f, 1, 0, 0}));
  EXPECT_EQ(m.vertices[1].color, (Color32{255, 0, 0, 128}));
  EXPECT_EQ(m.vertices[1].normal, (Vector3{0, 0, -1}));
}

TEST_F(ImageTest, PreserveAspectCentresTheSpriteOnThePivot) {
  Image* img = MakeImage();
  img->set_preserveAspect(true);  // a square sprite in a 200 x 100 box: 100 x 100 in the middle
  const UIMesh& m = Built(img);
  EXPECT_TRUE(Has(m, {-50, -50}));
  EXPECT_TRUE(Has(m, {50, 50}));
}

struct FillCase {
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  size_t vertices;
  std::vector<Vector2> mustHave;  // positions the mesh reaches
  std::vector<Vector2> mustNotHave;
};

TEST_F(ImageTest, FilledImagesByMethodAndAmount) {
  using M = Image::FillMethod;
  const FillCase cases[] = {
      // Radial 360 from the bottom, clockwise: the quarters fill bottom-left, top-left, top-right, bottom-right.
      {M::Radial360, 0, true, 0, 0, {}, {}},
      {M::Radial360, 0, true, 0.25f, 4, {{0, 0}, {0, -50}, {-100, -50}, {-100, 0}}, {{0, 50}}},
      {M::Radial360, 0, true, 0.5f, 8, {{-100, 50}, {0, 50}}, {{100, 50}, {100, -50}}},
      {M::Radial360, 0, true, 1, 4, {{-100, -50}, {100, 50}}, {{0, 0}}},
      // Counter-clockwise the first quarter is the bottom-right one.
      {M::Radial360, 0, false, 0.25f, 4, {{100, -50}, {100, 0}}, {{-100, -50}}},
      // An eighth ends at the corner of the first sector; a sixteenth half-way along its edge.
      {M::Radial360, 0, true, 0.125f, 4, {{-100, -50}}, {{-100, 0}}},
      {M::Radial360, 0, true, 1.0f / 16, 4, {{-50 * std::tan(3.14159265f / 8) * 2, -50}}, {{-100, -50}}},
      // Radial 90 about the bottom-left corner, half: the cut runs to the opposite corner.
      {M::Radial90, 0, true, 0.5f, 4, {{-100, -50}, {-100, 50}, {100, 50}}, {{100, -50}}},
      // Radial 180 about the middle of the bottom edge, half: the left half.
      {M::Radial180, 0, true, 0.5f, 4, {{0, -50}, {-100, -50}, {-100, 50}, {0, 50}}, {{100, 50}}},
      // Horizontal from the right, a quarter.
      {M::Horizontal, 1, true, 0.25f, 4, {{50, -50}, {100, 50}}, {{-100, -50}}},
      {M::Vertical, 0, true, 0.5f, 4, {{-100, -50}, {100, 0}}, {{100, 50}}},
  };
  Image* img = MakeImage();
  img->set_type(Image::Type::Filled);
  for (const FillCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " cw " << c.clockwise
                                    << " amount " << c.amount);
    img->set_fillMethod(c.method);
    img->set_fillOrigin(c.origin);
    img->set_fillClockwise(c.clockwise);
    img->set_fillAmount(c.amount);
    img->SetVerticesDirty();
    const UIMesh& m = Built(img);
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.vertices / 4 * 6);
    for (Vector2 p : c.mustHave) EXPECT_TRUE(Has(m, p)) << "missing " << p.x << "," << p.y;
    for (Vector2 p : c.mustNotHave) EXPECT_FALSE(Has(m, p)) << "unexpected " << p.x << "," << p.y;
    for (auto& v : m.vertices) {
      // Texture coordinates follow the position over the sprite's half of the texture.
      EXPECT_NEAR(v.uv0.x, (v.position.x + 100) / 200 * 0.5f, 1e-4);
      EXPECT_NEAR(v.uv0.y, (v.position.y + 50) / 100, 1e-4);
    }
  }
}

TEST_F(ImageTest, FillAmountIsClamped) {
  Image* img = MakeImage();
  img->set_fillAmount(3);
  EXPECT_EQ(img->fillAmount(), 1);
  img->set_fillAmount(-1);
  EXPECT_EQ(img->fillAmount(), 0);
  img->set_fillAmount(std::nanf(""));
  EXPECT_EQ(img->fillAmount(), 0);
}

TEST_F(ImageTest, SlicedKeepsTheBordersAndCanLeaveTheCentreOut) {
  Image* img = MakeImage();
  img->set_sprite(Sprite::Create(std::make_shared<Texture2D>(64, 64), {0, 0, 64, 64}, {0.5f, 0.5f}, 100, {8, 8, 8, 8}));
  img->set_type(Image::Type::Sliced);
  const UIMesh& m = Built(img);
  EXPECT_EQ(m.vertices.size(), 36u);
  EXPECT_TRUE(Has(m, {-92, -42}));  // the inner corner: 8 units in
  img->set_fillCenter(false);
  EXPECT_EQ(Built(img).vertices.size(), 32u);
  EXPECT_EQ(img->preferredWidth(), 16);
}

TEST_F(ImageTest, NativeSizeAndPreferredSizeComeFromTheSprite) {
  Image* img = MakeImage();
  EXPECT_EQ(img->preferredWidth(), 64);
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->rect().width, 64);
  EXPECT_EQ(img->rectTransform()->rect().height, 64);
}

TEST_F(ImageTest, RawImageUsesItsUvRectangle) {
  RectTransform* rt = MakeRect("Raw");
  Place(rt, {0, 0}, {0, 0}, {0, 0}, {30, 10}, {0, 0});
  auto* raw = rt->gameObject()->AddComponent<RawImage>();
  raw->set_texture(std::make_shared<Texture2D>(300, 100));
  raw->set_uvRect({0.25f, 0, 0.5f, 1});
  Frame();
  const UIMesh& m = raw->mesh();
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[0].uv0, (Vector4{0.25f, 0, 0, 0}));
  EXPECT_EQ(m.vertices[2].uv0, (Vector4{0.75f, 1, 0, 0}));
  EXPECT_EQ(m.vertices[2].position, (Vector3{30, 10, 0}));
  raw->SetNativeSize();
  EXPECT_EQ(rt->rect().width, 150);
}

// Counts its mesh builds.
class CountingGraphic : public Graphic {
 public:
  int builds = 0;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    ++builds;
    Graphic::OnPopulateMesh(vh);
  }
};

TEST_F(ImageTest, DirtyFlagsRebuildOncePerFrame) {
  RectTransform* rt = MakeRect("G");
  auto* g = rt->gameObject()->AddComponent<CountingGraphic>();
  EXPECT_TRUE(g->verticesDirty());
  EXPECT_EQ(g->builds, 0);  // nothing is built before the frame's update
  Frame();
  EXPECT_EQ(g->builds, 1);
  EXPECT_FALSE(g->verticesDirty());
  Frame();
  EXPECT_EQ(g->builds, 1);  // nothing changed

  g->set_color({0, 1, 0, 1});
  g->set_color({0, 0, 1, 1});
  rt->set_sizeDelta({10, 10});
  g->SetVerticesDirty();
  Frame();
  EXPECT_EQ(g->builds, 2);  // four marks, one build
  EXPECT_EQ(g->mesh().vertices[2].position, (Vector3{5, 5, 0}));
  EXPECT_EQ(g->mesh().vertices[2].color, (Color32{0, 0, 255, 255}));

  g->set_color({0, 0, 1, 1});  // the same colour marks nothing
  Frame();
  EXPECT_EQ(g->builds, 2);

  // A disabled graphic is not built; enabling it marks it again.
  g->set_enabled(false);
  g->set_color({1, 1, 1, 1});
  Frame();
  EXPECT_EQ(g->builds, 2);
  g->set_enabled(true);
  Frame();
  EXPECT_EQ(g->builds, 3);
  EXPECT_EQ(g->mesh().vertices[0].color, (Color32{255, 255, 255, 255}));
}

TEST_F(ImageTest, MarksMadeBeforeAResetAreForgotten) {
  RectTransform* rt = MakeRect("G");
  rt->gameObject()->AddComponent<CountingGraphic>();
  Engine::ResetForTests();
  Screen::SetResolution(1920, 1080);
  auto* g = MakeRect("G2")->gameObject()->AddComponent<CountingGraphic>();
  Frame();
  EXPECT_EQ(g->builds, 1);
}

}  // namespace
