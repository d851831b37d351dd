/*
 * Checks the vertex helper on its own, then graphics whose meshes are built through it during a
 * frame, then clones of a UI object. Graphics are set up first and their meshes read only after
 * Frame(), which runs the pending rebuilds. The fixture resets the engine around each test, so no
 * marked graphic carries over.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/vertex_helper.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::MakeRect;
using ui_test::Place;

namespace {

class VertexHelperTest : public ui_test::UiFixture {};

TEST_F(VertexHelperTest, TrianglesMustNameVerticesAndStreamsAreAllOrNothing) {
  VertexHelper vh;
  vh.AddVert({0, 0, 0}, Color32{1, 2, 3, 4}, {0.5f, 0.5f, 0, 0});
  vh.AddVert(UIVertex{});
  // With two vertices added, only indices 0 and 1 are valid, so 2 is one past the end.
  EXPECT_THROW(vh.AddTriangle(0, 1, 2), std::out_of_range);
  EXPECT_THROW(vh.AddTriangle(-1, 0, 1), std::out_of_range);
  EXPECT_EQ(vh.currentIndexCount(), 0);

  UIVertex three[3] = {UIVertex::simpleVert(), UIVertex::simpleVert(), UIVertex::simpleVert()};
  // Stream indices count from the stream's own first vertex. The first triangle in bad is valid
  // and only the last index fails, so a partial append would show up in the counts below.
  int good[] = {0, 1, 2}, bad[] = {0, 1, 2, 0, 1, 3};
  EXPECT_THROW(vh.AddUIVertexStream(three, bad), std::out_of_range);
  EXPECT_EQ(vh.currentVertCount(), 2);
  EXPECT_EQ(vh.currentIndexCount(), 0);
  vh.AddUIVertexStream(three, good);
  EXPECT_EQ(vh.currentVertCount(), 5);

  UIMesh m;
  vh.FillMesh(m);
  // The stream's 0, 1, 2 are shifted by the two vertices already held.
  EXPECT_EQ(m.indices, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(m.vertices[0].color, (Color32{1, 2, 3, 4}));
  // The AddVert overload without a tangent fills in this one.
  EXPECT_EQ(m.vertices[0].tangent, (Vector4{1, 0, 0, -1}));
  EXPECT_EQ(m.vertices[1].color, (Color32{0, 0, 0, 0}));  // a default vertex is all zeros
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  // The stream has one entry per index, not per vertex: one triangle gives 3, though five vertices
  // are held.
  EXPECT_EQ(stream.size(), 3u);
  UIVertex v;
  EXPECT_THROW(vh.PopulateUIVertex(v, 5), std::out_of_range);
}

// A graphic whose mesh build fails.
class BrokenGraphic : public Graphic {
 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    // With no vertices left, even index 0 is out of range and AddTriangle throws.
    vh.Clear();
    vh.AddTriangle(0, 1, 2);
  }
};

TEST_F(VertexHelperTest, AFailingMeshBuildIsLoggedAndOthersStillBuild) {
  auto* broken = MakeRect("Broken")->gameObject()->AddComponent<BrokenGraphic>();
  auto* fine = MakeRect("Fine")->gameObject()->AddComponent<Image>();
  // Capturing must start before Frame(), where the build fails and is logged.
  Console::Capture cap;
  Frame();
  EXPECT_EQ(fine->mesh().vertices.size(), 4u);
  EXPECT_TRUE(broken->mesh().vertices.empty());
  ASSERT_EQ(cap.texts(LogType::Error).size(), 1u);
  EXPECT_NE(cap.texts(LogType::Error)[0].find("mesh rebuild of Broken"), std::string::npos);
}

TEST_F(VertexHelperTest, ClonedUiTreeKeepsItsAnchoringAndBuildsItsOwnMesh) {
  RectTransform* canvas = MakeRect("Canvas");
  Place(canvas, {0, 0}, {0, 0}, {0, 0}, {400, 400}, {0, 0});
  RectTransform* item = MakeRect("Item", canvas);
  Place(item, {1, 1}, {1, 1}, {1, 1}, {50, 20}, {-10, -10});
  auto* img = item->gameObject()->AddComponent<Image>();
  img->set_color({0, 1, 0, 1});
  Frame();

  RectTransform* other = MakeRect("Other");
  Place(other, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {1000, 0});
  GameObject* copy = Instantiate(item->gameObject(), other, false);
  ASSERT_NE(copy, nullptr);
  auto* rt = ui_test::Rt(copy);
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{-10, -10}));
  // The new parent's top-right corner is (1100, 100), less 10 on each axis.
  ui_test::ExpectNear(rt->GetWorldCorners()[2], {1090, 90, 0});
  auto* copyImg = copy->GetComponent<Image>();
  copyImg->set_color({1, 0, 0, 1});
  Frame();
  EXPECT_EQ(copyImg->mesh().vertices[0].color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(img->mesh().vertices[0].color, (Color32{0, 255, 0, 255}));

  // Keeping the world position instead: the copy lies over the original.
  GameObject* kept = Instantiate(item->gameObject(), other, true);
  ui_test::ExpectNear(ui_test::Rt(kept)->GetWorldCorners()[2], item->GetWorldCorners()[2]);
  // And a copy made at the scene root takes its anchored position as its place.
  GameObject* loose = Instantiate(item->gameObject());
  ui_test::ExpectNear(loose->transform()->position(), {-10, -10, 0});
}

}  // namespace
