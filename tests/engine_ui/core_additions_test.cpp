// The engine core's additions the UI stands on: cameras, random numbers, multicast callbacks and
// pointer input.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/multicast.h"
#include "engine/core/random.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::ExpectNear;

namespace {

class CoreAdditionsTest : public ui_test::UiFixture {};

TEST_F(CoreAdditionsTest, CameraWorldScreenRoundTrips) {
  struct Case {
    const char* what;
    bool ortho;
    Vector3 position, euler;
    Rect viewport;
  };
  // The last case uses only the right half of the screen. The point at x = 100 below lies outside
  // that view, and the conversion must still hold there.
  const Case cases[] = {
      {"perspective at the origin", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
      {"perspective moved and turned", false, {3, -2, 5}, {10, 30, 5}, {0, 0, 1, 1}},
      {"orthographic turned", true, {1, 1, -10}, {0, 45, 0}, {0, 0, 1, 1}},
      {"perspective in the right half", false, {0, 0, -5}, {0, 0, 0}, {0.5f, 0, 0.5f, 1}},
  };
  GameObject* go = GameObject::Create("Main Camera");
  auto* cam = go->AddComponent<Camera>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam->orthographic = c.ortho;
    cam->rect = c.viewport;
    go->transform()->set_position(c.position);
    go->transform()->set_eulerAngles(c.euler);
    // The third component is the distance from the camera, without which a screen point would
    // stand for a whole line in the world.
    for (Vector3 screen : {Vector3{100, 200, 10}, Vector3{1500, 900, 3}, Vector3{960, 540, 50}}) {
      Vector3 world = cam->ScreenToWorldPoint(screen);
      ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-2f);
    }
  }
  // Fixed points: the centre of the view straight ahead, and the view's corner.
  cam->orthographic = false;
  cam->rect = {0, 0, 1, 1};
  go->transform()->set_position({0, 0, 0});
  go->transform()->set_eulerAngles({0, 0, 0});
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {960, 540, 10});
  // Half the view's height at distance 10 is 10 * tan(30 degrees), about 5.77, which assumes a
  // vertical field of view of 60 degrees that the test does not set. Times 16 / 9 it gives half
  // the width, about 10.26.
  float halfH = 10 * std::tan(30 * 3.14159265f / 180);
  ExpectNear(cam->WorldToScreenPoint({halfH * 16 / 9, halfH, 10}), {1920, 1080, 10}, 1e-2f);
  cam->orthographic = true;
  cam->orthographicSize = 5;
  // The orthographic size is half the view's height, so the corner is 5 down and 5 * 16 / 9, about
  // 8.89, to the left at whatever depth.
  ExpectNear(cam->WorldToScreenPoint({-5.0f * 16 / 9, -5, 1}), {0, 0, 1}, 1e-2f);
  // A ray through the centre of the screen runs along the camera's forward from its near plane.
  Ray ray = cam->ScreenPointToRay({960, 540, 0});
  // The camera is back at the origin and not turned, so its forward is +z and the near plane's
  // distance is the z of the origin.
  ExpectNear(ray.origin, {0, 0, cam->nearClipPlane});
  ExpectNear(ray.direction, {0, 0, 1});
}

TEST_F(CoreAdditionsTest, MainCameraAndClearFlags) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto* other = GameObject::Create("Other")->AddComponent<Camera>();
  // A lone camera serves as the main one even under another name.
  EXPECT_EQ(Camera::main(), other);
  auto* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  main->clearFlags = CameraClearFlags::Depth;
  // The number itself is pinned, so reordering the enumerators would fail here.
  EXPECT_EQ(static_cast<int>(main->clearFlags), 3);
  main->gameObject()->SetActive(false);
  // A camera on an inactive object is passed over, and the remaining one takes its place.
  EXPECT_EQ(Camera::main(), other);
}

TEST_F(CoreAdditionsTest, RandomIsRepeatableAndStaysInRange) {
  Random::InitState(1234);
  std::vector<float> first;
  for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0.0f, 1.0f));
  // Setting the same seed again must repeat the floats exactly, while the neighbouring seed below
  // must differ from the first draw on.
  Random::InitState(1234);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0.0f, 1.0f), first[static_cast<size_t>(i)]);
  Random::InitState(1235);
  EXPECT_NE(Random::Range(0.0f, 1.0f), first[0]);

  // The seed is fixed because the checks after the loop rest on chance: 2000 draws over 600 values
  // miss a given one, such as -300, about once in 28 runs. A change to the generator may need
  // another seed.
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-300, 300);
    ASSERT_GE(v, -300);
    // The upper bound is excluded for integers, but allowed for floats.
    ASSERT_LT(v, 300);
    seen.insert(v);
    float f = Random::Range(0.5f, 2.0f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_GT(seen.size(), 500u);  // spread over the range
  EXPECT_TRUE(seen.count(-300));

  // Edge ranges.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(3.5f, 3.5f), 3.5f);
  for (int i = 0; i < 100; ++i) {
    // The first argument stays the included end, so the results are 10, 9 and 8.
    int r = Random::Range(10, 7);  // reversed: (7, 10]
    ASSERT_GT(r, 7);
    ASSERT_LE(r, 10);
    float f = Random::Range(2.0f, 1.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    // The width of this range, 4294967295, does not fit in an int, so it must be computed in a
    // wider or unsigned type.
    int wide = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
    ASSERT_EQ(Random::Range(0, 1), 0);
  }
  // Saving and restoring the state repeats the sequence.
  Random::State s = Random::state();
  float a = Random::value();
  Random::set_state(s);
  EXPECT_EQ(Random::value(), a);
}

TEST_F(CoreAdditionsTest, MulticastAddAndRemoveDuringInvoke) {
  Multicast<void(int)> event;
  std::vector<std::string> calls;
  // An id of 0 stands for no handler: the first handler uses it to add the late one only once, and
  // adding a null function returns it. Both ids are captured by reference, as second gets its
  // value only after the first handler is added.
  Multicast<void(int)>::Id second = 0, late = 0;
  event.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    // Added during the call: runs from the next invocation on.
    if (!late) late = event.Add([&](int v2) { calls.push_back("late " + std::to_string(v2)); });
    // Removed during the call, before its turn: skipped now.
    event.Remove(second);
  });
  second = event.Add([&](int) { calls.push_back("second"); });
  Multicast<void(int)>::Id self = 0;
  self = event.Add([&](int) {
    calls.push_back("self");
    event.Remove(self);  // removing itself while running is safe
  });
  event(1);
  // The first handler adds late, which waits, and removes second, which is skipped. The self
  // handler then runs and takes itself out, so the next invocation finds first and late, a size of
  // 2.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self"}));
  calls.clear();
  event(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
  EXPECT_EQ(event.size(), 2u);
  // Removing an id that is already gone returns false and changes nothing; the first handler also
  // did so during the second invocation.
  EXPECT_FALSE(event.Remove(second));
  EXPECT_EQ(event.Add(nullptr), 0u);

  // A copy keeps its own list.
  auto copy = event;
  copy.Clear();
  calls.clear();
  event(3);
  // Both handlers of the original still run after the copy was cleared, so the two lists are not
  // shared.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_TRUE(copy.empty());

  // A throwing handler stops the invocation and reaches the caller.
  Multicast<void()> boom;
  int after = 0;
  boom.Add([] { throw std::runtime_error("no"); });
  boom.Add([&] { ++after; });
  EXPECT_THROW(boom(), std::runtime_error);
  // The second handler was never reached, because the exception left the invocation at the first
  // one.
  EXPECT_EQ(after, 0);
}

TEST_F(CoreAdditionsTest, PointerPositionAndButtonsAreInjectedLikeKeys) {
  Input::InjectPointerPosition({120, 40});
  // A press goes down in the next frame and comes up by itself in the one after. The down on
  // button 1 holds until an up is injected.
  Input::InjectMouseButtonPress(0);
  Input::InjectMouseButtonDown(1);
  EXPECT_EQ(Input::mousePosition(), (Vector3{0, 0, 0}));  // not before the next frame
  Frame();
  EXPECT_EQ(Input::mousePosition(), (Vector3{120, 40, 0}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::mousePosition(), (Vector3{120, 40, 0}));  // stays where it was put
  // Of two positions injected before the same frame, the later one counts.
  Input::InjectPointerPosition({1, 2});
  Input::InjectPointerPosition({3, 4});
  Input::InjectMouseButtonUp(1);
  Frame();
  EXPECT_EQ(Input::mousePosition(), (Vector3{3, 4, 0}));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  // Keys are untouched by the pointer.
  EXPECT_FALSE(Input::anyKeyDown());
  // The pointer otherwise keeps its place from frame to frame, so the reset has to put it back at
  // the origin, or it would carry over into the next test.
  Engine::ResetForTests();
  EXPECT_EQ(Input::mousePosition(), (Vector3{0, 0, 0}));
}

}  // namespace
