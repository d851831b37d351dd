#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "effects_fixture.h"
#include "widgets/line_drawer.h"

using engine::Color32;
using engine::UIMesh;
using engine::Vector2;
using engine::Vector3;

namespace {

class LineDrawerTest : public effects_test::EffectsTest {
 protected:
  LineDrawer* MakeLine(float radius = 5, int capPoints = 3) {
    return UiObject("Line")->AddComponent<LineDrawer>(radius, capPoints);
  }
  // The mesh as the UI builds it before drawing.
  static const UIMesh& Built(LineDrawer* line) {
    Frames(1);
    return line->mesh();
  }
  static Vector2 At(const UIMesh& m, int i) {
    const Vector3& p = m.vertices.at(static_cast<size_t>(i)).position;
    return {p.x, p.y};
  }
  static void ExpectAt(const UIMesh& m, int i, Vector2 want, float eps = 1e-4f) {
    Vector2 got = At(m, i);
    EXPECT_NEAR(got.x, want.x, eps) << "vertex " << i;
    EXPECT_NEAR(got.y, want.y, eps) << "vertex " << i;
  }
};

TEST_F(LineDrawerTest, VertexAndTriangleCountsFollowThePointsAndTheCapSteps) {
  struct Case {
    std::vector<Vector2> points;
    float radius;
    int capPoints;
    size_t vertices;
    size_t triangles;
  };
  const Case cases[] = {
      {{}, 5, 3, 0, 0},
      {{{3, 4}}, 5, 3, 0, 0},
      {{{0, 0}, {10, 0}}, 5, 3, 28, 10},          // band 4 / 2, each cap 12 / 4
      {{{0, 0}, {10, 0}, {10, 10}}, 5, 3, 56, 20},
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5, 3, 84, 30},
      {{{2, 2}, {2, 2}}, 5, 3, 28, 10},           // zero length: degenerate, same counts
      {{{0, 0}, {10, 0}}, 0, 3, 28, 10},          // the width changes no count
      {{{0, 0}, {10, 0}}, 12.5f, 3, 28, 10},
      {{{0, 0}, {10, 0}}, 5, 0, 10, 4},           // step 180: each cap one triangle
      {{{0, 0}, {10, 0}}, 5, 1, 16, 6},           // step 90: one point per cap
      {{{0, 0}, {10, 0}}, 5, 2, 22, 8},           // step 60: two
      {{{0, 0}, {10, 0}}, 5, 6, 52, 18},          // step 25: seven points (175 < 180)
      {{{0, 0}, {10, 0}}, 5, 179, 1084, 362},     // step 1: 179 points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points.size() << " points, radius " << c.radius << ", cap points "
                                    << c.capPoints);
    test_support::FreshEngine();
    LineDrawer* line = MakeLine(c.radius, c.capPoints);
    for (Vector2 p : c.points) line->AddPointer(p);
    const UIMesh& m = Built(line);
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.triangles * 3);
  }
}

TEST_F(LineDrawerTest, OneSegmentIsABandWithHalfDiscCapsInGreen) {
  LineDrawer* line = MakeLine();
  line->set_color({1, 0, 0, 0.5f});  // the image's colour is not used
  line->AddPointer({0, 0});
  line->AddPointer({10, 0});
  const UIMesh& m = Built(line);
  ASSERT_EQ(m.vertices.size(), 28u);

  // The corners come from a turn by 90 degrees whose single-precision cosine is not quite zero.
  EXPECT_FLOAT_EQ(At(m, 0).x, 5 * -4.371139e-8f);
  EXPECT_NE(At(m, 0).x, 0.0f);
  ExpectAt(m, 0, {0, 5});    // L
  ExpectAt(m, 1, {0, -5});   // R
  ExpectAt(m, 2, {10, 5});   // L + d
  ExpectAt(m, 3, {10, -5});  // R + d
  EXPECT_EQ(std::vector<int>(m.indices.begin(), m.indices.begin() + 6), (std::vector<int>{0, 1, 2, 2, 3, 1}));

  // The cap at the start: R, then -135, -180, -225 degrees from the direction, then L; one
  // triangle per pair, each closed by the start point.
  const float h = 5 * std::sqrt(0.5f);
  const Vector2 startCap[] = {{0, -5}, {-h, -h}, {-5, 0}, {-h, h}, {0, 5}};
  for (int t = 0; t < 4; ++t) {
    ExpectAt(m, 4 + 3 * t, startCap[t]);
    ExpectAt(m, 5 + 3 * t, startCap[t + 1]);
    ExpectAt(m, 6 + 3 * t, {0, 0});
  }
  // The cap at the end mirrors it: L + d, 45, 0, -45 degrees, R + d, closed by the end point.
  const Vector2 endCap[] = {{10, 5}, {10 + h, h}, {15, 0}, {10 + h, -h}, {10, -5}};
  for (int t = 0; t < 4; ++t) {
    ExpectAt(m, 16 + 3 * t, endCap[t]);
    ExpectAt(m, 17 + 3 * t, endCap[t + 1]);
    ExpectAt(m, 18 + 3 * t, {10, 0});
  }
  for (int i = 6; i < static_cast<int>(m.indices.size()); i += 3) {
    int first = 4 + (i - 6);
    EXPECT_EQ(m.indices[static_cast<size_t>(i)], first);
    EXPECT_EQ(m.indices[static_cast<size_t>(i) + 1], first + 1);
    EXPECT_EQ(m.indices[static_cast<size_t>(i) + 2], first + 2);
  }

  for (const engine::UIVertex& v : m.vertices) {
    EXPECT_EQ(v.color, (Color32{0, 255, 0, 255}));
    EXPECT_EQ(v.position.z, 0.0f);
    EXPECT_EQ(v.normal, Vector3{});
    EXPECT_EQ(v.tangent, engine::Vector4{});
    EXPECT_EQ(v.uv0, engine::Vector4{});
    EXPECT_EQ(v.uv1, engine::Vector4{});
    EXPECT_EQ(v.uv2, engine::Vector4{});
    EXPECT_EQ(v.uv3, engine::Vector4{});
  }
}

TEST_F(LineDrawerTest, ASharpTurnIsRoundedByTheCapsOfBothSegments) {
  LineDrawer* line = MakeLine();
  line->AddPointer({0, 0});
  line->AddPointer({10, 0});
  line->AddPointer({10, 10});
  const UIMesh& m = Built(line);
  ASSERT_EQ(m.vertices.size(), 56u);
  // The end cap of the first segment and the start cap of the second both fan about the joint.
  for (int t = 0; t < 4; ++t) {
    ExpectAt(m, 18 + 3 * t, {10, 0});
    ExpectAt(m, 28 + 6 + 3 * t, {10, 0});
  }
  // The second band starts on its own vertices at 28, turned onto the new direction.
  ExpectAt(m, 28, {5, 0});
  ExpectAt(m, 29, {15, 0});
  EXPECT_EQ(std::vector<int>(m.indices.begin() + 30, m.indices.begin() + 36),
            (std::vector<int>{28, 29, 30, 30, 31, 29}));
  // Outside the corner the first segment's end cap reaches round to the second band's right edge.
  ExpectAt(m, 17 + 3, {15, 0});
}

TEST_F(LineDrawerTest, TwoEqualPointsGiveAnInvisiblePointOfTriangles) {
  LineDrawer* line = MakeLine();
  line->AddPointer({3, 4});
  line->AddPointer({3, 4});
  const UIMesh& m = Built(line);
  ASSERT_EQ(m.vertices.size(), 28u);
  for (int i = 0; i < 28; ++i) ExpectAt(m, i, {3, 4});
}

TEST_F(LineDrawerTest, ClearKeepsTheOldLineUntilARedraw) {
  LineDrawer* line = MakeLine();
  line->AddPointer({0, 0});
  line->AddPointer({10, 0});
  ASSERT_EQ(Built(line).vertices.size(), 28u);
  const uint32_t version = line->meshVersion();

  line->Clear();
  EXPECT_TRUE(line->pointer.empty());
  EXPECT_EQ(Built(line).vertices.size(), 28u);
  EXPECT_EQ(line->meshVersion(), version);

  line->ReDraw();
  EXPECT_TRUE(Built(line).vertices.empty());
  EXPECT_TRUE(line->mesh().indices.empty());
}

TEST_F(LineDrawerTest, PointsAddedInOneFrameRebuildOnce) {
  LineDrawer* line = MakeLine();
  Frames(1);
  const uint32_t version = line->meshVersion();
  line->AddPointer({0, 0});
  line->AddPointer({1, 0});
  line->AddPointer({1, 1});
  Frames(1);
  EXPECT_EQ(line->meshVersion(), version + 1);
  EXPECT_EQ(line->mesh().vertices.size(), 56u);
}

TEST_F(LineDrawerTest, RotateVector2TurnsCounterClockwiseAboutTheOrigin) {
  LineDrawer* line = MakeLine();
  struct Case {
    float angle;
    Vector2 target, org, want;
  };
  const Case cases[] = {
      {90, {1, 0}, {0, 0}, {0, 1}},
      {-90, {1, 0}, {0, 0}, {0, -1}},
      {180, {2, 1}, {1, 1}, {0, 1}},
      {45, {3, 2}, {1, 2}, {1 + std::sqrt(2.0f), 2 + std::sqrt(2.0f)}},
      {0, {7, -3}, {100, 100}, {7, -3}},
  };
  for (const Case& c : cases) {
    Vector2 got = line->RotateVector2(c.angle, c.target, c.org);
    EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.angle;
    EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.angle;
  }
  EXPECT_NE(line->RotateVector2(90, {1, 0}, {0, 0}).x, 0.0f);  // single-precision cosine of 90 degrees
}

TEST_F(LineDrawerTest, ImpossibleShapesAreRefused) {
  engine::GameObject* go = UiObject("Line");
  EXPECT_THROW(go->AddComponent<LineDrawer>(-1.0f, 3), std::invalid_argument);
  EXPECT_THROW(go->AddComponent<LineDrawer>(std::nanf(""), 3), std::invalid_argument);
  EXPECT_THROW(go->AddComponent<LineDrawer>(5.0f, -1), std::invalid_argument);
  EXPECT_THROW(go->AddComponent<LineDrawer>(5.0f, 180), std::invalid_argument);  // a step of 0 would never end
  EXPECT_EQ(go->GetComponent<LineDrawer>(), nullptr);
}

TEST_F(LineDrawerTest, AClonedLineDrawsTheSamePoints) {
  LineDrawer* line = MakeLine();
  line->AddPointer({0, 0});
  line->AddPointer({0, 20});
  Frames(1);
  engine::GameObject* copy = engine::Instantiate(line->gameObject());
  auto* cloned = copy->GetComponent<LineDrawer>();
  ASSERT_NE(cloned, nullptr);
  Frames(1);
  EXPECT_EQ(cloned->pointer, line->pointer);
  EXPECT_EQ(cloned->mesh(), line->mesh());
}

}  // namespace
