// Sprite and mesh renderers seen through cameras: where they land, what hides them, the order
// they draw in, and a material's texture offset.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/assets/mesh_filter.h"
#include "engine/assets/mesh_renderer.h"
#include "engine/assets/sprite_renderer.h"
#include "engine/core/camera.h"
#include "engine/render/view_geometry.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

class SceneRendererTest : public render_test::RenderFixture {
 protected:
  // A camera at `position` looking along +z, clearing to black. Orthographic size 5 makes one
  // world unit 18 pixels on the 320 × 180 screen.
  Camera* MakeCamera(bool orthographic, Vector3 position = {0, 0, -10}, Vector3 euler = {0, 0, 0}) {
    GameObject* go = GameObject::Create("Main Camera");
    go->transform()->set_position(position);
    go->transform()->set_eulerAngles(euler);
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographic = orthographic;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    return cam;
  }
  // An 8 × 8 texture whose left half is `left` and right half `right`.
  static std::shared_ptr<Texture2D> Halves(Color32 left, Color32 right) {
    auto tex = std::make_shared<Texture2D>(8, 8, TextureFormat::RGBA32, false);
    std::vector<Color32> px;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) px.push_back(x < 4 ? left : right);
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
  }
  // A sprite renderer of the whole texture, `8 / pixelsPerUnit` units wide, centred at `position`.
  SpriteRenderer* MakeSprite(std::shared_ptr<Texture2D> tex, float pixelsPerUnit, Vector3 position,
                             Transform* parent = nullptr) {
    GameObject* go = GameObject::Create("Sprite", parent);
    go->transform()->set_position(position);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->set_sprite(Sprite::Create(std::move(tex), {0, 0, 8, 8}, {0.5f, 0.5f}, pixelsPerUnit));
    return r;
  }
  // The screen box of a world rectangle facing an orthographic camera at the origin's height.
  static PixelBox OrthoBox(Vector2 centre, Vector2 size) {
    return BoxOf({size.x * 18, size.y * 18}, {centre.x * 18, centre.y * 18});
  }
  // How many pixels of row `y` are lit (not the background).
  int LitInRow(int y) const {
    return Count({0, y, kWidth, y + 1}, [](Color32 c) { return !SameColor(c, kBlack32); });
  }
};

// Renderer colour (yellow) times the material's "_Color" (magenta) on a white texture: red.
TEST_F(SceneRendererTest, AnOrthographicSpriteCoversItsProjectedRectAndNothingElse) {
  MakeCamera(true);
  SpriteRenderer* r = MakeSprite(Halves({255, 255, 255, 255}, {255, 255, 255, 255}), 4, {2, 1, 0});
  r->color = {1, 1, 0, 1};
  r->material()->set_color({1, 0, 1, 1});
  Frame();
  const PixelBox box = OrthoBox({2, 1}, {2, 2});  // 36 × 36 pixels
  EXPECT_EQ(box.x0, 160 + 36 - 18);
  EXPECT_EQ(box.y0, 90 - 18 - 18);
  EXPECT_TRUE(AllOf(box.Inset(1), kRed32));
  EXPECT_EQ(LitOutside(box.Inset(-1)), 0);
}

TEST_F(SceneRendererTest, APerspectiveSpriteFartherAwayIsSmaller) {
  Camera* cam = MakeCamera(false);
  auto white = Halves({255, 255, 255, 255}, {255, 255, 255, 255});
  MakeSprite(white, 4, {-3, 0, 0});  // 10 units away
  MakeSprite(white, 4, {6, 0, 10});  // 20 units away
  Frame();
  auto litAround = [&](Vector3 world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    const int y = kHeight - static_cast<int>(s.y);
    int n = 0;
    for (int x = 0; x < kWidth; ++x)
      if ((x < kWidth / 2) == (s.x < kWidth / 2) && !SameColor(display->PixelAt(x, y), kBlack32)) ++n;
    return n;
  };
  const int nearWidth = litAround({-3, 0, 0}), farWidth = litAround({6, 0, 10});
  // Two units at distance d with a 60° view: 2 / (2 d tan 30°) of the 180 rows.
  EXPECT_NEAR(nearWidth, 31.2, 2);
  EXPECT_NEAR(farWidth, 15.6, 2);
}

TEST_F(SceneRendererTest, NearerDrawsOverFartherWhateverTheHierarchyOrder) {
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Restart();
    MakeCamera(orthographic);
    MakeSprite(Halves(kGreen32, kGreen32), 8, {0, 0, -2});  // first, nearer
    MakeSprite(Halves(kRed32, kRed32), 2, {0, 0, 3});       // later, farther and larger
    Frame();
    EXPECT_TRUE(SameColor(display->PixelAt(160, 90), kGreen32));
    EXPECT_TRUE(SameColor(display->PixelAt(160 + 20, 90), kRed32));
  }
}

// "_OffsetX" slides the texture along the sprite, repeating it: red | blue becomes, with an offset
// of a quarter, red | blue | red.
TEST_F(SceneRendererTest, TheMaterialOffsetScrollsARepeatingTexture) {
  MakeCamera(true);
  SpriteRenderer* r = MakeSprite(Halves(kRed32, kBlue32), 2, {0, 0, 0});  // 4 units: 72 pixels
  const PixelBox box = OrthoBox({0, 0}, {4, 4});
  struct Case {
    float offset;
    Color32 atEighth, atHalf, atSevenEighths;
  };
  for (const Case& c : {Case{0, kRed32, kBlue32, kBlue32}, Case{0.5f, kBlue32, kRed32, kRed32},
                        Case{0.25f, kRed32, kBlue32, kRed32}, Case{-0.75f, kRed32, kBlue32, kRed32},
                        Case{2.5f, kBlue32, kRed32, kRed32}}) {
    SCOPED_TRACE(c.offset);
    r->material()->SetFloat("_OffsetX", c.offset);
    Frame();
    auto at = [&](float f) { return display->PixelAt(box.x0 + static_cast<int>(f * 72), 90); };
    EXPECT_TRUE(SameColor(at(0.125f), c.atEighth, 40)) << ::testing::PrintToString(at(0.125f));
    EXPECT_TRUE(SameColor(at(0.6f), c.atHalf, 40)) << ::testing::PrintToString(at(0.6f));
    EXPECT_TRUE(SameColor(at(0.875f), c.atSevenEighths, 40)) << ::testing::PrintToString(at(0.875f));
    EXPECT_EQ(LitOutside(box.Inset(-1)), 0);
    EXPECT_EQ(Count(box.Inset(1), [](Color32 p) { return SameColor(p, kBlack32); }), 0) << "no gap between pieces";
  }
}

TEST_F(SceneRendererTest, NothingIsDrawnBehindTheCameraOrWhenInactiveOrDisabled) {
  struct Case {
    const char* what;
    bool orthographic;
    Vector3 position;
    void (*hide)(SpriteRenderer*);
  };
  const Case cases[] = {
      {"behind a perspective camera", false, {0, 0, -12}, nullptr},
      {"behind an orthographic camera", true, {0, 0, -12}, nullptr},
      {"beyond the far plane", false, {0, 0, 1000}, nullptr},
      {"object inactive", false, {0, 0, 0}, [](SpriteRenderer* r) { r->gameObject()->SetActive(false); }},
      {"parent inactive", false, {0, 0, 0}, [](SpriteRenderer* r) { r->transform()->parent()->gameObject()->SetActive(false); }},
      {"renderer disabled", false, {0, 0, 0}, [](SpriteRenderer* r) { r->set_enabled(false); }},
      {"no sprite", false, {0, 0, 0}, [](SpriteRenderer* r) { r->set_sprite(nullptr); }},
      {"camera disabled", false, {0, 0, 0}, [](SpriteRenderer*) { Camera::main()->set_enabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    MakeCamera(c.orthographic);
    GameObject* parent = GameObject::Create("Parent");
    SpriteRenderer* r = MakeSprite(Halves(kRed32, kRed32), 1, {0, 0, 0}, parent->transform());
    Frame();
    ASSERT_TRUE(SameColor(display->PixelAt(160, 90), kRed32)) << "shown first";
    r->transform()->set_position(c.position);
    if (c.hide) c.hide(r);
    Frame();
    EXPECT_EQ(LitOutside({0, 0, 0, 0}), 0);
  }
}

// The preview's ground: a long tile under a camera that looks down the track. What lies behind
// the camera is cut away, not mirrored above the horizon.
TEST_F(SceneRendererTest, GroundReachingBehindTheCameraShowsOnlyBelowTheHorizon) {
  MakeCamera(false, {0, 0, 0});
  GameObject* tile = GameObject::Create("Tile");
  tile->transform()->set_position({0, -1, 10});
  tile->transform()->set_eulerAngles({90, 0, 0});  // the quad faces up
  tile->transform()->set_localScale({4, 40, 1});   // z from -10 to 30
  tile->AddComponent<MeshFilter>()->sharedMesh = Mesh::Quad();
  tile->AddComponent<MeshRenderer>()->material()->set_color({0, 1, 0, 1});
  Frame();
  for (int y = 0; y < kHeight / 2; ++y) ASSERT_EQ(LitInRow(y), 0) << "row " << y;
  // The far end (30 units ahead) is just under the horizon; rows below widen toward the camera.
  EXPECT_TRUE(SameColor(display->PixelAt(160, kHeight - 1), kGreen32));
  EXPECT_TRUE(SameColor(display->PixelAt(160, kHeight / 2 + 8), kGreen32));
  EXPECT_LT(LitInRow(kHeight / 2 + 8), LitInRow(kHeight - 20));
}

// A mesh face seen from behind is culled; a sprite shows from both sides.
TEST_F(SceneRendererTest, AMeshFaceSeenFromBehindIsCulled) {
  MakeCamera(true);
  GameObject* quad = GameObject::Create("Quad");
  quad->transform()->set_localScale({4, 4, 1});
  quad->AddComponent<MeshFilter>()->sharedMesh = Mesh::Quad();
  quad->AddComponent<MeshRenderer>()->material()->set_color({0, 0, 1, 1});
  SpriteRenderer* sprite = MakeSprite(Halves(kRed32, kRed32), 4, {4, 0, 0});
  Frame();
  ASSERT_TRUE(SameColor(display->PixelAt(160, 90), kBlue32));
  quad->transform()->set_eulerAngles({0, 180, 0});
  sprite->transform()->set_eulerAngles({0, 180, 0});
  Frame();
  EXPECT_TRUE(SameColor(display->PixelAt(160, 90), kBlack32));
  EXPECT_TRUE(SameColor(display->PixelAt(160 + 72, 90), kRed32));
}

// A cube with a colour per face: seen from the front and above, the front and the top show.
TEST_F(SceneRendererTest, ACubeShowsTheFacesTowardTheCamera) {
  MakeCamera(false, {0, 3, -6}, {30, 0, 0});
  auto cube = Mesh::Cube();
  // Faces in the cube's order: -z, +z, -x, +x, +y, -y.
  const Color32 faceColors[6] = {kGreen32, kRed32, kRed32, kRed32, kBlue32, kRed32};
  for (int f = 0; f < 6; ++f) cube->colors.insert(cube->colors.end(), 4, faceColors[f]);
  GameObject* go = GameObject::Create("Cube");
  go->transform()->set_localScale({2, 2, 2});
  go->AddComponent<MeshFilter>()->sharedMesh = cube;
  go->AddComponent<MeshRenderer>();
  Frame();
  Camera* cam = Camera::main();
  auto pixelOf = [&](Vector3 world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    return display->PixelAt(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  };
  EXPECT_TRUE(SameColor(pixelOf({0, 0, -1}), kGreen32)) << ::testing::PrintToString(pixelOf({0, 0, -1}));
  EXPECT_TRUE(SameColor(pixelOf({0, 1, 0}), kBlue32)) << ::testing::PrintToString(pixelOf({0, 1, 0}));
  EXPECT_EQ(Count({0, 0, kWidth, kHeight}, [](Color32 c) { return SameColor(c, kRed32, 60); }), 0);
}

// A mesh whose lists were changed apart, so that triangles name vertices it no longer has: those
// triangles are skipped, the others still draw.
TEST_F(SceneRendererTest, TrianglesNamingMissingVerticesAreSkipped) {
  MakeCamera(true);
  auto mesh = Mesh::Quad();
  GameObject* go = GameObject::Create("Quad");
  go->transform()->set_localScale({4, 4, 1});
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<MeshRenderer>()->material()->set_color({0, 0, 1, 1});
  Frame();
  ASSERT_TRUE(SameColor(display->PixelAt(160, 90), kBlue32));
  const std::vector<int> whole = mesh->triangles;
  for (const std::vector<int>& extra : {std::vector<int>{0, 1, 4}, std::vector<int>{-1, 0, 1}, std::vector<int>{0, 1000000, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(extra));
    mesh->triangles = whole;
    mesh->triangles.insert(mesh->triangles.end(), extra.begin(), extra.end());
    Frame();
    EXPECT_TRUE(AllOf(OrthoBox({0, 0}, {4, 4}).Inset(2), kBlue32));
  }
  mesh->triangles = whole;
  mesh->vertices.resize(3);  // the second triangle's corner is gone
  Frame();
  EXPECT_GT(Count({0, 0, kWidth, kHeight}, [](Color32 c) { return SameColor(c, kBlue32); }), 0);
}

// A camera whose viewport rectangle is not a number draws nothing.
TEST_F(SceneRendererTest, AViewportRectangleOfNotANumberIsEmpty) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Camera* cam = MakeCamera(true);
  MakeSprite(Halves(kRed32, kRed32), 1, {0, 0, 0});
  for (const Rect& r : {Rect{nan, 0, 1, 1}, Rect{0, nan, 1, 1}, Rect{0, 0, nan, 1}, Rect{0, 0, 1, nan}}) {
    cam->rect = r;
    EXPECT_EQ(cam->pixelRect().width * cam->pixelRect().height, 0);
    Frame();
    EXPECT_EQ(LitOutside({0, 0, 0, 0}), 0);
  }
}

// Texture coordinates far from zero, or spanning very many repeats, still come out as a few pieces
// within [0, 1]; coordinates that are not finite give none.
TEST(ViewGeometryTest, TextureCoordinatesWrapIntoFewPiecesWhereverTheyLie) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float u0, u1;
    size_t pieces;
    float firstU0, firstU1;  // of the first piece's first and second corners
  };
  const float far = 33554432;  // 2^25: past it floats step by more than one
  for (const Case& c : {Case{0.25f, 0.75f, 1, 0.25f, 0.75f}, Case{far, far + 4, 4, 0, 1}, Case{-far - 8, -far - 4, 4, 0, 1},
                        Case{0, 1e6f, 1, 0, 1}, Case{0, inf, 0, 0, 0}, Case{-inf, 0, 0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.u0 << ".." << c.u1);
    const Color white = Color::White();
    ViewPolygon quad{{{0, 0, 1}, {c.u0, 0}, white}, {{1, 0, 1}, {c.u1, 0}, white}, {{1, 1, 1}, {c.u1, 1}, white}};
    const std::vector<ViewPolygon> pieces = WrapTextureCoordinates(quad);
    ASSERT_EQ(pieces.size(), c.pieces);
    for (const ViewPolygon& p : pieces)
      for (const ViewVertex& v : p) {
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
      }
    if (c.pieces == 0) continue;
    EXPECT_FLOAT_EQ(pieces[0][0].uv.x, c.firstU0);
    EXPECT_FLOAT_EQ(pieces[0][1].uv.x, c.firstU1);
  }
}

// A world-space canvas sits among the renderers by its distance.
TEST_F(SceneRendererTest, AWorldSpaceCanvasDrawsInItsPlace) {
  Camera* cam = MakeCamera(true);
  MakeSprite(Halves(kRed32, kRed32), 1, {0, 0, 5});     // far, 8 units
  MakeSprite(Halves(kGreen32, kGreen32), 4, {0, 0, -5});  // near, 2 units
  RectTransform* canvasRt = ui_test::MakeRect("WorldCanvas");
  Canvas* canvas = canvasRt->gameObject()->AddComponent<Canvas>();
  canvas->set_renderMode(RenderMode::WorldSpace);
  canvas->worldCamera = cam;
  canvasRt->set_sizeDelta({10, 10});
  canvasRt->set_position({0, 0, 0});
  MakeImage(canvasRt, {4, 4}, {0, 0}, {0, 0, 1, 1});
  Frame();
  EXPECT_TRUE(SameColor(display->PixelAt(160, 90), kGreen32));
  EXPECT_TRUE(SameColor(display->PixelAt(160 + 27, 90), kBlue32));
  EXPECT_TRUE(SameColor(display->PixelAt(160 + 54, 90), kRed32));
}

}  // namespace
