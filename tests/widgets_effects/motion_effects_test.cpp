/*
 * Steps the engine in frames of fixed length and compares transforms, tween counts and material
 * values with numbers worked out by hand. Fixtures build the objects, and the tests set the
 * components' public fields before the first frame, because start positions and durations are
 * taken when a component starts. The glow spends that first frame at rest, so its frame counts
 * read as one plus the time wanted, while the blades and the scrolling sprite already move in
 * theirs. Tests of random values seed the generator, draw the expected numbers, then seed it again
 * so that the component draws the same ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effects_fixture.h"
#include "engine/assets/sprite_renderer.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "widgets/s_bg_parallax.h"
#include "widgets/s_fengche.h"
#include "widgets/s_glimtra_eff.h"
#include "widgets/s_sprite_offset.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using effects_test::ExpectNear;

namespace {

// Holds one glow object resting at (5, 0, 0) with scale 1. The move offset is added to the rest
// position, giving a far end of (5, 10, 0), but the scale value is itself the far end: the swing
// runs from 1 to 2, not from 1 to 3.
class GlimtraTest : public effects_test::EffectsTest {
 protected:
  // Must run before Pos() or Scale(), which go through the pointer it fills. Equal minimum and
  // maximum times leave the random duration no choice, so positions can be stated exactly.
  SGlimtraEff* MakeGlow(float minTime, float maxTime) {
    go = GameObject::Create("Glow");
    go->transform()->set_localPosition({5, 0, 0});
    auto* g = go->AddComponent<SGlimtraEff>();
    g->offsetMove = {0, 10, 0};
    g->offsetScale = {2, 2, 2};
    g->MinUseTime = minTime;
    g->MaxUseTime = maxTime;
    return g;
  }
  Vector3 Pos() const { return go->transform()->localPosition(); }
  Vector3 Scale() const { return go->transform()->localScale(); }
  GameObject* go = nullptr;
};

TEST_F(GlimtraTest, MovesToTheFarEndAndBackWithoutEnd) {
  SGlimtraEff* g = MakeGlow(1, 1);
  g->isMove = true;
  Frames(1);  // starts at rest
  ExpectNear(Pos(), {5, 0, 0});
  // Five frames of 0.1 s are half of the 1 s swing, so y is 10 * 0.5 = 5.
  Frames(5);
  ExpectNear(Pos(), {5, 5, 0});
  Frames(5);
  ExpectNear(Pos(), {5, 10, 0});
  Frames(3);
  ExpectNear(Pos(), {5, 7, 0});  // on the way back
  // The 13 moving frames so far plus 27 make 40, or 4.0 s: two full trips there and back, each 2 s
  // long.
  Frames(7 + 20);
  ExpectNear(Pos(), {5, 0, 0});  // three swings later, back at rest
  Frames(2);
  ExpectNear(Pos(), {5, 2, 0});
  ExpectNear(Scale(), {1, 1, 1});
}

TEST_F(GlimtraTest, DisablingMidSwingJumpsBackButKeepsTheScale) {
  SGlimtraEff* g = MakeGlow(1, 1);
  g->isMove = true;
  g->isScale = true;
  Frames(6);
  ExpectNear(Pos(), {5, 5, 0});
  ExpectNear(Scale(), {1.5f, 1.5f, 1.5f});
  g->set_enabled(false);
  EXPECT_EQ(Pos(), (Vector3{5, 0, 0}));
  Frames(5);
  ExpectNear(Scale(), {1.5f, 1.5f, 1.5f});
  // Disabling removes the tweens rather than pausing them, which is why the scale stays put during
  // the five frames before this check.
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);

  // Enabled again, both swing from where they are: the scale from 1.5 towards 2.
  g->set_enabled(true);
  // The component has started already, so no frame is spent at rest this time: five frames are
  // half a swing. The scale covers half of what is left, 1.5 + (2 - 1.5) / 2 = 1.75.
  Frames(5);
  ExpectNear(Pos(), {5, 5, 0});
  ExpectNear(Scale(), {1.75f, 1.75f, 1.75f});
}

// The rest position is stored even with both swings off, so disabling still undoes a move made
// from outside. The scale has no such restore and keeps the 3.
TEST_F(GlimtraTest, WithNothingToAnimateItOnlyRemembersThePosition) {
  SGlimtraEff* g = MakeGlow(1, 1);
  Frames(3);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  go->transform()->set_localPosition({-3, 4, 1});
  go->transform()->set_localScale({3, 3, 3});
  g->set_enabled(false);
  EXPECT_EQ(Pos(), (Vector3{5, 0, 0}));
  EXPECT_EQ(Scale(), (Vector3{3, 3, 3}));
}

TEST_F(GlimtraTest, MoveAndScaleDrawTheirDurationsOneAfterTheOther) {
  // The order of these two draws is the point of the test: the move takes the first number after
  // seeding and the scale the second. Swapping them in the component, or drawing anything in
  // between, breaks the expectations below.
  engine::Random::InitState(11);
  const float moveTime = engine::Random::Range(0.5f, 2.0f);
  const float scaleTime = engine::Random::Range(0.5f, 2.0f);
  ASSERT_NE(moveTime, scaleTime);
  engine::Random::InitState(11);
  SGlimtraEff* g = MakeGlow(0.5f, 2.0f);
  g->isMove = true;
  g->isScale = true;
  Frames(1);
  Frames(4);  // 0.4 s: before either swing's end
  // Progress is elapsed time over duration; a move time of 0.8 s, for example, would put y at 10 *
  // 0.4 / 0.8 = 5. The shortest possible duration is 0.5 s, so neither swing has turned back yet.
  ExpectNear(Pos(), {5, 10 * 0.4f / moveTime, 0}, 1e-3f);
  ExpectNear(Scale(), Vector3::One() * (1 + 0.4f / scaleTime), 1e-3f);
}

TEST_F(GlimtraTest, EachSwingFollowsItsOwnEase) {
  SGlimtraEff* g = MakeGlow(1, 1);
  g->isMove = true;
  g->easeMove = engine::Ease::InQuad;
  g->isScale = true;
  g->easeScale = engine::Ease::OutQuad;
  // Half-way through, InQuad has covered 0.5 * 0.5 = 0.25 of the way and OutQuad 1 - 0.25 = 0.75,
  // giving y = 2.5 and scale 1.75.
  Frames(6);
  ExpectNear(Pos(), {5, 2.5f, 0});
  ExpectNear(Scale(), {1.75f, 1.75f, 1.75f});
}

// With a duration of zero, an endless loop could divide by zero or spin within a single frame. The
// expected behaviour is one whole leg per frame, with both tweens still alive afterwards.
TEST_F(GlimtraTest, AnEndlessSwingOfNoDurationGoesEndToEndOncePerFrame) {
  SGlimtraEff* g = MakeGlow(0, 0);
  g->isMove = true;
  g->isScale = true;
  Frames(1);
  std::vector<float> ys;
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    ys.push_back(Pos().y);
  }
  EXPECT_EQ(ys, (std::vector<float>{10, 0, 10, 0}));
  // Four legs are an even number, so the scale is back at its starting end as well.
  EXPECT_EQ(Scale(), Vector3::One());
  EXPECT_EQ(engine::Tweens::ActiveCount(), 2);
  g->set_enabled(false);
  EXPECT_EQ(Pos(), (Vector3{5, 0, 0}));
}

TEST_F(GlimtraTest, DestroyingTheComponentStopsTheSwings) {
  SGlimtraEff* g = MakeGlow(1, 1);
  g->isMove = true;
  Frames(4);
  Vector3 at = Pos();
  engine::Object::Destroy(g);
  // The destruction is checked only after a frame has been stepped. By then y has gone from 3,
  // three moving frames in, back to 0.
  Frames(1);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  Frames(3);
  EXPECT_EQ(go->GetComponent<SGlimtraEff>(), nullptr);
  // Disabling ran first, so the object is back at rest and stays there.
  EXPECT_NE(Pos(), at);
  EXPECT_EQ(Pos(), (Vector3{5, 0, 0}));
}

TEST_F(GlimtraTest, AnEnablingBeforeItStartsSwingsFromThePositionItStartsAt) {
  SGlimtraEff* g = MakeGlow(1, 1);
  g->isMove = true;
  go->transform()->set_localPosition({0, -20, 0});  // moved after enabling, before the first frame
  Frames(6);
  ExpectNear(Pos(), {0, -15, 0});
  g->set_enabled(false);
  EXPECT_EQ(Pos(), (Vector3{0, -20, 0}));
}

// Moves a transform in the frame's update, before any late call.
class Walker : public engine::Component {
 public:
  Vector3 step{1, 2, 0};

 protected:
  void Update() override { transform()->Translate(step); }
};

class ParallaxTest : public effects_test::EffectsTest {
 protected:
  // Reassigns every pointer of the fixture, so a test may call TearDown and SetUp again for a new
  // scene, provided it reads the pointers afresh afterwards.
  void SetUp() override {
    EffectsTest::SetUp();
    player = GameObject::Create("Player");
    player->transform()->set_localPosition({10, 20, 0});
    bg = GameObject::Create("Bg");
    bg->transform()->set_localPosition({100, 50, 5});
    parallax = bg->AddComponent<SBgParallax>();
  }
  Vector3 BgPos() const { return bg->transform()->localPosition(); }
  GameObject* player = nullptr;
  GameObject* bg = nullptr;
  SBgParallax* parallax = nullptr;
};

TEST_F(ParallaxTest, FollowsThePlayerFromItsOwnStart) {
  struct Case {
    bool addDefault;
    Vector3 scale;
    Vector3 want;  // after the player moved to (14, 28, 0)
  };
  const Case cases[] = {
      {true, {1, 1, 1}, {104, 58, 5}},     // one to one from the start
      {true, {0.5f, 0, 2}, {102, 50, 5}},
      {false, {1, 1, 1}, {114, 78, 5}},    // the player's raw position added
      {false, {0.5f, 0.25f, 1}, {107, 57, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addDefault);
    TearDown();
    SetUp();
    parallax->Player = player->transform();
    parallax->DefaultParentPos = {10, 20, 0};
    parallax->IsAddDefault = c.addDefault;
    parallax->MovementScale = c.scale;
    auto* walker = player->AddComponent<Walker>();
    Frames(4);  // the player walks four steps; the background follows in the same frame
    ExpectNear(player->transform()->localPosition(), {14, 28, 0});
    ExpectNear(BgPos(), c.want);
    walker->step = {};
  }
}

TEST_F(ParallaxTest, WithoutAPlayerTheBackgroundStays) {
  Frames(3);
  EXPECT_EQ(BgPos(), (Vector3{100, 50, 5}));
  parallax->Player = player->transform();
  parallax->DefaultParentPos = {10, 20, 0};
  // The player stands exactly at the default position, so the offset is zero and assigning it late
  // causes no jump.
  Frames(1);
  EXPECT_EQ(BgPos(), (Vector3{100, 50, 5}));
  player->transform()->set_localPosition({11, 20, 0});
  Frames(1);
  EXPECT_EQ(BgPos(), (Vector3{101, 50, 5}));
  // Once its player is destroyed, the background holds its last place instead of returning to its
  // start.
  engine::Object::Destroy(player);
  Frames(3);
  EXPECT_EQ(BgPos(), (Vector3{101, 50, 5}));
}

TEST_F(ParallaxTest, TheStartPositionIsTakenWhenItStarts) {
  bg->transform()->set_localPosition({0, 0, 0});  // before the first frame: this is the start
  parallax->Player = player->transform();
  parallax->IsAddDefault = false;
  Frames(1);
  EXPECT_EQ(BgPos(), (Vector3{10, 20, 0}));
  // The position is computed from the stored start each frame, not added to the current one, so an
  // outside change does not accumulate.
  bg->transform()->set_localPosition({-50, -50, -50});  // moved by hand: put back next frame
  Frames(1);
  EXPECT_EQ(BgPos(), (Vector3{10, 20, 0}));
}

class FengcheTest : public effects_test::EffectsTest {};

TEST_F(FengcheTest, TurnsByItsStepEveryFrameWhateverTheFrameTime) {
  struct Case {
    float step;
    float dt;
    int frames;
    float wantZ;  // degrees, 0..360
  };
  const Case cases[] = {{10, 0.1f, 3, 30}, {10, 0.5f, 3, 30}, {-15, 1.0f / 60, 2, 330}, {0, 0.1f, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    test_support::FreshEngine();
    GameObject* mill = GameObject::Create("Mill");
    GameObject* blades = GameObject::Create("Blades", mill->transform());
    blades->transform()->set_localEulerAngles({0, 40, 0});
    auto* f = mill->AddComponent<SFengche>();
    f->Fengche = blades->transform();
    f->RotationStep = c.step;
    Frames(c.frames, c.dt);
    Vector3 e = blades->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 40, 1e-3f);
    // Adding 360 before the remainder brings a slightly negative or negative-form angle into the
    // range of the table, so -30 and 330 both compare as 330.
    EXPECT_NEAR(std::fmod(e.z + 360, 360.0f), c.wantZ, 1e-3f);
    EXPECT_EQ(mill->transform()->localEulerAngles(), Vector3{});
  }
}

TEST_F(FengcheTest, WithoutItsPartNothingTurns) {
  GameObject* mill = GameObject::Create("Mill");
  auto* f = mill->AddComponent<SFengche>();
  f->RotationStep = 10;
  engine::Console::Capture capture;
  Frames(3);
  EXPECT_TRUE(capture.texts(engine::LogType::Error).empty());
  EXPECT_EQ(mill->transform()->localEulerAngles(), Vector3{});
}

class SpriteOffsetTest : public effects_test::EffectsTest {
 protected:
  SSpriteOffset* MakeScroll(const std::shared_ptr<engine::Material>& shared, float speed) {
    GameObject* go = GameObject::Create("Scroll");
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->set_sharedMaterial(shared);
    auto* s = go->AddComponent<SSpriteOffset>();
    s->fOffsetSpeed = speed;
    renderers.push_back(r);
    return s;
  }
  // Reads whichever material the renderer holds now; after the first frame that is the sprite's
  // own copy, no longer the one passed to MakeScroll.
  static float OffsetX(engine::SpriteRenderer* r) { return r->sharedMaterial()->GetFloat("_OffsetX"); }
  std::vector<engine::SpriteRenderer*> renderers;
};

TEST_F(SpriteOffsetTest, ScrollsFromARandomStartOnItsOwnMaterial) {
  auto shared = std::make_shared<engine::Material>("Sprites/Scroll");
  engine::Random::InitState(5);
  const float start = engine::Random::Range(0.0f, 1.0f);
  engine::Random::InitState(5);
  SSpriteOffset* s = MakeScroll(shared, 0.25f);
  s->color = {1, 0.5f, 0, 1};
  Frames(1, 0.1f);  // starts, then the first frame moves it on by 0.025
  engine::SpriteRenderer* r = renderers[0];
  EXPECT_TRUE(r->hasOwnMaterial());
  EXPECT_NE(r->sharedMaterial(), shared);
  EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), (engine::Color{1, 0.5f, 0, 1}));
  // Wrapping matters when the random start lies near 1: a start of 0.99 moves to 1.015 and must
  // read 0.015.
  EXPECT_NEAR(OffsetX(r), SSpriteOffset::Wrap01(start + 0.025f), 1e-6f);
  EXPECT_TRUE(r->sharedMaterial()->HasFloat("_OffsetY"));
  EXPECT_EQ(r->sharedMaterial()->GetFloat("_OffsetY"), 0.0f);
  Frames(4, 0.1f);
  EXPECT_NEAR(OffsetX(r), SSpriteOffset::Wrap01(start + 0.125f), 1e-5f);
  // The shared material must not gain these properties, or every other sprite using it would
  // change too.
  EXPECT_FALSE(shared->HasFloat("_OffsetX"));
  EXPECT_FALSE(shared->HasColor("_Color"));
}

TEST_F(SpriteOffsetTest, EverySpriteScrollsOnItsOwn) {
  auto shared = std::make_shared<engine::Material>();
  MakeScroll(shared, 0.5f);
  MakeScroll(shared, 0.5f);
  Frames(3);
  EXPECT_NE(renderers[0]->sharedMaterial(), renderers[1]->sharedMaterial());
  EXPECT_NE(OffsetX(renderers[0]), OffsetX(renderers[1]));  // different random starts
}

TEST_F(SpriteOffsetTest, ABackwardSpeedStaysWithinZeroToOne) {
  MakeScroll(std::make_shared<engine::Material>(), -0.7f);
  Frames(1);
  float last = OffsetX(renderers[0]);
  for (int i = 0; i < 60; ++i) {
    Frames(1, 0.1f);
    float now = OffsetX(renderers[0]);
    ASSERT_GE(now, 0.0f);
    ASSERT_LT(now, 1.0f);
    // Adding the expected step back leaves zero, modulo 1. From 0.03 to 0.96 the sum is 0.93 +
    // 0.07 = 1, which wraps to 0. Rounding may land just below 1 instead, hence both ends are
    // accepted.
    float moved = SSpriteOffset::Wrap01(now - last + 0.07f);  // 0.07 back per frame, modulo 1
    EXPECT_TRUE(moved < 1e-4f || moved > 1 - 1e-4f) << now << " after " << last;
    last = now;
  }
}

TEST_F(SpriteOffsetTest, StoppedTimeStopsTheScroll) {
  MakeScroll(std::make_shared<engine::Material>(), 3);
  Frames(2);
  float at = OffsetX(renderers[0]);
  engine::Time::set_timeScale(0);
  Frames(5);
  EXPECT_EQ(OffsetX(renderers[0]), at);
}

// The tiny negative input is the hard case: 1 - 1e-9 rounds to exactly 1 in single precision,
// which would break the rule that the result stays below 1.
TEST_F(SpriteOffsetTest, WrapsIntoZeroToOneForEverySign) {
  const std::pair<float, float> cases[] = {{0, 0},        {0.25f, 0.25f}, {1, 0},        {1.25f, 0.25f},
                                           {3, 0},        {-0.25f, 0.75f}, {-2.5f, 0.5f}, {-1e-9f, 0},
                                           {-1, 0},       {0.999f, 0.999f}};
  for (auto [in, want] : cases) {
    float got = SSpriteOffset::Wrap01(in);
    EXPECT_NEAR(got, want, 1e-6f) << in;
    EXPECT_GE(got, 0.0f) << in;
    EXPECT_LT(got, 1.0f) << in;
  }
}

TEST_F(SpriteOffsetTest, WithoutASpriteRendererItSaysSoAndScrollsNothing) {
  GameObject* go = GameObject::Create("Scroll");
  go->AddComponent<SSpriteOffset>();
  // Capturing starts before the first frame, where the component looks for its renderer. Three
  // frames must yield a single error, not one per frame.
  engine::Console::Capture capture;
  Frames(3);
  ASSERT_EQ(capture.texts(engine::LogType::Error).size(), 1u);
  EXPECT_NE(capture.texts(engine::LogType::Error)[0].find("SpriteRenderer"), std::string::npos);
}

}  // namespace
