/*
 * Checks how animation tracks keep time, both in a component driven by engine frames and in a bare
 * AnimationState updated by hand. Setting an animation puts an entry on a numbered track, steps of
 * game time add to its trackTime, and AnimationTime() folds or clamps that into the animation's
 * length. The expected times are worked out from the lengths in Lightning(). Time scale is static
 * state, so a test that changes it has to put it back.
 */
#include <stdexcept>

#include "assets_fixture.h"
#include "engine/assets/skeleton_animation.h"

using engine::Engine;
using engine::GameObject;
using engine::SkeletonAnimation;
using engine::SkeletonData;

namespace {

// The lengths 0.5, 1 and 2 and the usual step of 0.25 are exact in binary, so the summed times
// carry no rounding error.
std::shared_ptr<const SkeletonData> Lightning() {
  return std::make_shared<SkeletonData>(SkeletonData{"lightning", {{"duan", 0.5f}, {"zhong", 1.0f}, {"chang", 2.0f}}});
}

class SkeletonAnimationTest : public assets_test::AssetsFixture {};

TEST_F(SkeletonAnimationTest, LoopingAnimationAdvancesWithGameTime) {
  auto* skel = GameObject::Create("effect")->AddComponent<SkeletonAnimation>(Lightning());
  EXPECT_EQ(skel->AnimationState().GetCurrent(0), nullptr);
  engine::TrackEntry* e = skel->AnimationState().SetAnimation(0, "zhong", true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->animationName, "zhong");
  EXPECT_TRUE(e->loop);
  EXPECT_EQ(skel->AnimationName(), "zhong");
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(e->trackTime, 0.75f);
  EXPECT_FLOAT_EQ(e->AnimationTime(), 0.75f);
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(e->trackTime, 1.25f);
  EXPECT_FLOAT_EQ(e->AnimationTime(), 0.25f);  // looped
  EXPECT_EQ(e->loopsCompleted(), 1);

  // Game time: a time scale of 0.5 halves it.
  engine::Time::set_timeScale(0.5f);
  // Two frames of 0.25 at half speed add 0.25 in all, which takes trackTime from 1.25 to 1.5.
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(e->trackTime, 1.5f);
  engine::Time::set_timeScale(1.0f);

  // Setting the track again starts the new animation from its start.
  e = skel->AnimationState().SetAnimation(0, "duan", true);
  EXPECT_EQ(e->trackTime, 0.0f);
  // These 0.75 seconds run past the 0.5 length of "duan" once and leave 0.25. The sum holds only
  // because the time scale is back at 1.
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(e->AnimationTime(), 0.25f);
  EXPECT_EQ(skel->AnimationState().GetCurrent(0), e);
  EXPECT_EQ(skel->AnimationState().trackCount(), 1);
}

TEST_F(SkeletonAnimationTest, ANonLoopingAnimationHoldsItsEnd) {
  engine::AnimationState state(Lightning());
  engine::TrackEntry* e = state.SetAnimation(1, "duan", false);
  EXPECT_EQ(state.GetCurrent(0), nullptr);  // track 0 left empty
  state.Update(0.3f);
  EXPECT_FALSE(e->IsComplete());
  // The total of 0.6 passes the end at 0.5, so AnimationTime() stays at 0.5 and the finished pass
  // counts as one loop.
  state.Update(0.3f);
  EXPECT_TRUE(e->IsComplete());
  EXPECT_FLOAT_EQ(e->AnimationTime(), 0.5f);
  EXPECT_EQ(e->loopsCompleted(), 1);
  state.ClearTrack(1);
  EXPECT_EQ(state.GetCurrent(1), nullptr);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationsAreClearErrors) {
  auto* skel = GameObject::Create("effect")->AddComponent<SkeletonAnimation>(Lightning());
  skel->AnimationState().SetAnimation(0, "chang", true);
  try {
    skel->AnimationState().SetAnimation(0, "long", true);
    // FAIL() records the failure and returns from the test; it throws nothing, so the handler
    // below does not catch it.
    FAIL() << "an unknown animation was set";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Animation not found: long"), std::string::npos) << e.what();
  }
  EXPECT_EQ(skel->AnimationName(), "chang");  // the track keeps what it played
  EXPECT_THROW(skel->AnimationState().SetAnimation(-1, "duan", true), std::invalid_argument);
  // With no skeleton data there are no names to look up, so even a name that Lightning() has is
  // refused.
  auto* bare = GameObject::Create("bare")->AddComponent<SkeletonAnimation>();
  EXPECT_THROW(bare->AnimationState().SetAnimation(0, "duan", true), std::invalid_argument);

  // The flag is set before the name because set_AnimationName takes no loop argument; the new
  // entry gets it from the component.
  skel->loop = true;
  skel->set_AnimationName("duan");
  EXPECT_TRUE(skel->AnimationState().GetCurrent(0)->loop);
  skel->set_AnimationName("");
  EXPECT_EQ(skel->AnimationName(), "");
}

// Clones of a template play on by themselves: each has its own track entries.
TEST_F(SkeletonAnimationTest, ClonesAnimateIndependently) {
  GameObject* tpl = GameObject::Create("light");
  auto* skel = tpl->AddComponent<SkeletonAnimation>(Lightning());
  skel->AnimationState().SetAnimation(0, "duan", true);
  Engine::Step(0.25f);
  auto* clone = engine::Instantiate(tpl)->GetComponent<SkeletonAnimation>();
  EXPECT_EQ(clone->skeletonData(), skel->skeletonData());
  EXPECT_NE(clone->AnimationState().GetCurrent(0), skel->AnimationState().GetCurrent(0));
  // This entry starts at 0 after the first step, so the next step brings the clone to 0.25 while
  // the template reaches 0.5.
  clone->AnimationState().SetAnimation(0, "chang", true);
  Engine::Step(0.25f);
  EXPECT_EQ(skel->AnimationName(), "duan");
  EXPECT_FLOAT_EQ(skel->AnimationState().GetCurrent(0)->trackTime, 0.5f);
  EXPECT_FLOAT_EQ(clone->AnimationState().GetCurrent(0)->trackTime, 0.25f);
  // An inactive effect does not advance.
  clone->gameObject()->SetActive(false);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(clone->AnimationState().GetCurrent(0)->trackTime, 0.25f);
}

}  // namespace
