#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "foundation/app_config.h"
#include "native/debug_test.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

const std::vector<int32_t> kJointIds = {0, 22, 10, 27, 28, 52, 30, 31, 82, 32, 33, 34, 36, 37, 38};
const std::vector<float> kY = {0.4f, 0.5f, 0.52f, 0.51f, 0.55f, 0.6f, 0.51f, 0.55f,
                               0.6f, 0.39f, 0.35f, 0.3f, 0.39f, 0.35f, 0.3f};
const std::vector<float> kXOfC = {0.5f,  0.5f,  0.5f,  0.47f, 0.44f, 0.41f, 0.53f, 0.56f,
                                  0.59f, 0.47f, 0.46f, 0.45f, 0.53f, 0.54f, 0.55f};

void ExpectFloats(const VelArray<float>& got, const std::vector<float>& want, const char* what) {
  ASSERT_TRUE(got) << what;
  ASSERT_EQ(got->size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR((*got)[i], want[i], 1e-6) << what << "[" << i << "]";
}

std::vector<int32_t> Actions(const std::shared_ptr<VoVelMetaData>& d) {
  if (!d || !d->actionResult) return {};
  return *d->actionResult;
}

std::vector<int32_t> Keys(int jump, int move) { return {0, 0, 0, 0, jump, move}; }

class FakePose : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AppConfig::ResetToDefaults();
  }
  void TearDown() override {
    EngineTest::TearDown();
    AppConfig::ResetToDefaults();
  }
  // The component as a scene would give it: fields set before it is created on its object.
  DebugTest* Make(const std::function<void(DebugTest&)>& configure = {}) {
    GameObject* go = GameObject::Create("DebugTest");
    go->SetActive(false);
    DebugTest* d = go->AddComponent<DebugTest>();
    if (configure) configure(*d);
    go->SetActive(true);
    return d;
  }
  static void Press(std::initializer_list<int> keys) {
    for (int k : keys) Input::InjectKeyPress(k);
  }
};

TEST_F(FakePose, CreationPresetsTheConfiguration) {
  DebugTest* d = Make();
  EXPECT_EQ(DebugTest::Ins, d);
  EXPECT_EQ(AppConfig::ResouceType, 0);
  EXPECT_EQ(AppConfig::CHANNEL_CODE, 1033);
  EXPECT_EQ(AppConfig::UserID, "");

  AppConfig::ResetToDefaults();
  DebugTest* other = Make([](DebugTest& t) {
    t.loadState = 2;
    t.userID = "user-42";
    t.channel = 104;
  });
  EXPECT_EQ(DebugTest::Ins, other);
  EXPECT_EQ(AppConfig::ResouceType, 2);
  EXPECT_EQ(AppConfig::CHANNEL_CODE, 104);
  EXPECT_EQ(AppConfig::UserID, "user-42");

  Object::DestroyImmediate(other->gameObject());
  EXPECT_EQ(DebugTest::Ins, nullptr);
}

TEST_F(FakePose, ObjectOutlivesSceneLoads) {
  SceneManager::RegisterScene("Next", [] { GameObject::Create("Other"); });
  DebugTest* d = Make();
  Ref<DebugTest> ref(d);
  Engine::Step(0.02f);  // starts
  SceneManager::LoadScene("Next");
  EXPECT_TRUE(ref);
  EXPECT_NE(GameObject::Find("Other"), nullptr);
}

// Each player's record with no key down: A and B around their centres (only A moved by the gap),
// C at the middle with w from FillBone.
TEST_F(FakePose, RecordsFollowTheTables) {
  using Data = std::shared_ptr<VoVelMetaData> DebugTest::*;
  struct Case {
    const char* name;
    std::function<void(DebugTest&)> configure;
    Data record;
    int playerId;
    std::vector<float> face, body, x, w;
  };
  const std::vector<Case> cases = {
      {"A", [](DebugTest& t) { t.fillA = true, t.aBox = 0.3f, t.gap = 0.02f; }, &DebugTest::dataA, 1,
       {0.25f, 0.35f, 0.55f, 0.45f}, {0.2f, 0.4f, 0.7f, 0.3f},
       // 0.3 plus the table's offsets, plus the gap of 0.02
       {0.32f, 0.32f, 0.32f, 0.29f, 0.26f, 0.23f, 0.35f, 0.38f, 0.41f, 0.29f, 0.28f, 0.27f, 0.35f, 0.36f, 0.37f},
       std::vector<float>(16, 1.0f)},
      {"B", [](DebugTest& t) { t.fillB = true, t.gap = 0.05f; }, &DebugTest::dataB, 2,
       {0.75f, 0.85f, 0.55f, 0.45f}, {0.7f, 0.9f, 0.7f, 0.3f},
       {0.8f, 0.8f, 0.8f, 0.77f, 0.74f, 0.71f, 0.83f, 0.86f, 0.89f, 0.77f, 0.76f, 0.75f, 0.83f, 0.84f, 0.85f},
       std::vector<float>(16, 1.0f)},
      {"C", [](DebugTest& t) { t.fillC = true, t.gap = 0.1f; }, &DebugTest::dataC, 3, {0.45f, 0.55f, 0.55f, 0.45f},
       {0.4f, 0.6f, 0.7f, 0.3f}, kXOfC, std::vector<float>(16, 0.0f)},
      {"C with bones", [](DebugTest& t) { t.fillC = true, t.FillBone = true; }, &DebugTest::dataC, 3,
       {0.45f, 0.55f, 0.55f, 0.45f}, {0.4f, 0.6f, 0.7f, 0.3f}, kXOfC, std::vector<float>(16, 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugTest* d = Make([&c](DebugTest& t) {
      t.IsDebug = true;
      c.configure(t);
    });
    Engine::Step(0.02f);
    for (Data other : {&DebugTest::dataA, &DebugTest::dataB, &DebugTest::dataC}) {
      if (other != c.record) {
        EXPECT_FALSE(d->*other);
      }
    }
    ASSERT_TRUE(d->*c.record);
    const VoVelMetaData& r = *(d->*c.record);
    EXPECT_FALSE(r.isNull);
    EXPECT_EQ(r.bindId, -1);
    EXPECT_EQ(r.playerId, c.playerId);
    EXPECT_EQ(r.dataType, 0);
    EXPECT_EQ(r.screenDis, 0);
    EXPECT_EQ(Actions(d->*c.record), Keys(0, 0));
    ExpectFloats(r.faceBbox, c.face, "faceBbox");
    ExpectFloats(r.objectBbox, c.body, "objectBbox");
    ASSERT_TRUE(r.index);
    EXPECT_EQ(*r.index, kJointIds);
    ExpectFloats(r.x, c.x, "x");
    ExpectFloats(r.y, kY, "y");
    ExpectFloats(r.z, std::vector<float>(16, 0.0f), "z");
    ExpectFloats(r.w, c.w, "w");
    Object::DestroyImmediate(d->gameObject());
  }
}

TEST_F(FakePose, JointPositionOfA) {
  DebugTest* d = Make([](DebugTest& t) {
    t.IsDebug = t.fillA = true;
    t.aBox = 0.3f;
    t.gap = 0.02f;
  });
  Engine::Step(0.02f);
  ASSERT_TRUE(d->dataA);
  Vector3 wrist = d->dataA->GetPosForIndex(82);
  EXPECT_NEAR(wrist.x, 0.3 + 0.09 + 0.02, 1e-6);
  EXPECT_NEAR(wrist.y, 0.6, 1e-6);
  EXPECT_EQ(wrist.z, 0.0f);
  EXPECT_EQ(d->dataA->GetPosForIndex(99), Vector3(0, 0, 0));
}

// Keys that went down this frame: A and C read the arrows, B reads W, A and D; right beats left.
TEST_F(FakePose, KeysBecomeJumpAndMove) {
  struct Case {
    std::vector<int> keys;
    std::vector<int32_t> arrows;  // A and C
    std::vector<int32_t> wad;     // B
  };
  using K = std::vector<int>;
  const std::vector<Case> cases = {
      {K{}, Keys(0, 0), Keys(0, 0)},
      {K{KeyCode::UpArrow}, Keys(1, 0), Keys(0, 0)},
      {K{KeyCode::LeftArrow}, Keys(0, 1), Keys(0, 0)},
      {K{KeyCode::RightArrow}, Keys(0, 2), Keys(0, 0)},
      {K{KeyCode::LeftArrow, KeyCode::RightArrow}, Keys(0, 2), Keys(0, 0)},
      {K{KeyCode::UpArrow, KeyCode::RightArrow}, Keys(1, 2), Keys(0, 0)},
      {K{KeyCode::W}, Keys(0, 0), Keys(1, 0)},
      {K{KeyCode::A}, Keys(0, 0), Keys(0, 1)},
      {K{KeyCode::D, KeyCode::A}, Keys(0, 0), Keys(0, 2)},
      {K{KeyCode::W, KeyCode::D, KeyCode::LeftArrow}, Keys(0, 1), Keys(1, 2)},
  };
  DebugTest* d = Make([](DebugTest& t) {
    t.IsDebug = true;
    t.fillA = t.fillB = t.fillC = true;
  });
  Engine::Step(0.02f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    for (int k : c.keys) Input::InjectKeyPress(k);
    Engine::Step(0.02f);
    EXPECT_EQ(Actions(d->dataA), c.arrows);
    EXPECT_EQ(Actions(d->dataC), c.arrows);
    EXPECT_EQ(Actions(d->dataB), c.wad);
    Engine::Step(0.02f);  // the keys go up
    EXPECT_EQ(Actions(d->dataA), Keys(0, 0));
  }
}

TEST_F(FakePose, HeldKeyCountsOnce) {
  DebugTest* d = Make([](DebugTest& t) {
    t.IsDebug = true;
    t.fillA = true;
  });
  Input::InjectKeyDown(KeyCode::UpArrow);
  Engine::Step(0.02f);
  EXPECT_EQ(Actions(d->dataA), Keys(1, 0));
  Engine::Step(0.02f);
  EXPECT_EQ(Actions(d->dataA), Keys(0, 0));
  Input::InjectKeyUp(KeyCode::UpArrow);
  Engine::Step(0.02f);
  Input::InjectKeyDown(KeyCode::UpArrow);
  Engine::Step(0.02f);
  EXPECT_EQ(Actions(d->dataA), Keys(1, 0));
}

TEST_F(FakePose, CFollowsTheArrowsWithoutA) {
  DebugTest* d = Make([](DebugTest& t) {
    t.IsDebug = true;
    t.fillC = true;
  });
  Press({KeyCode::UpArrow, KeyCode::LeftArrow});
  Engine::Step(0.02f);
  EXPECT_FALSE(d->dataA);
  EXPECT_EQ(Actions(d->dataC), Keys(1, 1));
}

// Each frame makes new records; one handed out earlier keeps its values. Switching the source off
// keeps the last records; switching a player off drops its record at the next frame.
TEST_F(FakePose, RecordsOfEarlierFramesStay) {
  DebugTest* d = Make([](DebugTest& t) {
    t.IsDebug = true;
    t.fillA = t.fillB = t.fillC = true;
  });
  Press({KeyCode::UpArrow});
  Engine::Step(0.02f);
  std::shared_ptr<VoVelMetaData> first = d->dataA;
  Engine::Step(0.02f);
  ASSERT_TRUE(d->dataA);
  EXPECT_NE(d->dataA, first);
  EXPECT_EQ(Actions(first), Keys(1, 0));
  EXPECT_EQ(Actions(d->dataA), Keys(0, 0));

  Press({KeyCode::RightArrow, KeyCode::W});
  Engine::Step(0.02f);
  auto a = d->dataA, b = d->dataB, c = d->dataC;
  d->IsDebug = false;
  for (int i = 0; i < 3; ++i) {
    Press({KeyCode::UpArrow});
    Engine::Step(0.02f);
    d->GetGata();
  }
  EXPECT_EQ(d->dataA, a);
  EXPECT_EQ(d->dataB, b);
  EXPECT_EQ(d->dataC, c);
  EXPECT_EQ(Actions(d->dataA), Keys(0, 2));
  EXPECT_EQ(Actions(d->dataB), Keys(1, 0));

  d->IsDebug = true;
  d->fillB = false;
  Engine::Step(0.02f);
  EXPECT_TRUE(d->dataA);
  EXPECT_FALSE(d->dataB);
  EXPECT_TRUE(d->dataC);
}

TEST_F(FakePose, NothingIsBuiltWhileOff) {
  DebugTest* d = Make([](DebugTest& t) { t.fillA = t.fillB = t.fillC = true; });
  Press({KeyCode::UpArrow});
  Engine::Step(0.02f);
  EXPECT_FALSE(d->dataA);
  EXPECT_FALSE(d->dataB);
  EXPECT_FALSE(d->dataC);
}

// GetGata builds at once, from the keys of the current frame.
TEST_F(FakePose, GetGataBuildsNow) {
  DebugTest* d = Make([](DebugTest& t) { t.fillA = true; });
  Press({KeyCode::LeftArrow});
  Engine::Step(0.02f);
  EXPECT_FALSE(d->dataA);
  d->IsDebug = true;
  d->GetGata();
  EXPECT_EQ(Actions(d->dataA), Keys(0, 1));
}

}  // namespace
