// Values at chosen times under the manual clock: eases, loops, delays, zero durations, clocks.
#include <cmath>
#include <vector>

#include "tests/engine_tween/tween_fixture.h"

using namespace engine;
using tween_test::TweenFixture;
using tween_test::Value;

namespace {

// Calls the curve function directly, without an engine or a tween, so a fault in a curve shows
// here apart from any fault in the timing.
TEST(EaseAt, EachCurveAtAFewPoints) {
  struct Case {
    Ease ease;
    float at[3];  // at 0.25, 0.5, 0.75
  };
  const std::vector<Case> cases = {
      {Ease::Linear, {0.2500000f, 0.5000000f, 0.7500000f}},
      {Ease::InSine, {0.0761205f, 0.2928932f, 0.6173166f}},
      {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
      {Ease::InOutSine, {0.1464466f, 0.5000000f, 0.8535534f}},
      {Ease::InQuad, {0.0625000f, 0.2500000f, 0.5625000f}},
      {Ease::OutQuad, {0.4375000f, 0.7500000f, 0.9375000f}},
      {Ease::InOutQuad, {0.1250000f, 0.5000000f, 0.8750000f}},
      {Ease::InCubic, {0.0156250f, 0.1250000f, 0.4218750f}},
      {Ease::OutCubic, {0.5781250f, 0.8750000f, 0.9843750f}},
      {Ease::InOutCubic, {0.0625000f, 0.5000000f, 0.9375000f}},
      {Ease::InBack, {-0.0641366f, -0.0876975f, 0.1825903f}},
      {Ease::OutBack, {0.8174097f, 1.0876975f, 1.0641366f}},
      {Ease::InOutBack, {-0.0996818f, 0.5000000f, 1.0996818f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // The ends are compared exactly, and input outside 0 to 1 is held to the nearer end, with NaN
    // counted as 0. The clamp is on the input, not on the result: InBack goes down to -0.0876975
    // at 0.5 and OutBack up to 1.0876975.
    EXPECT_EQ(EaseAt(c.ease, 0), 0.0f);
    EXPECT_EQ(EaseAt(c.ease, 1), 1.0f);
    EXPECT_EQ(EaseAt(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseAt(c.ease, 2), 1.0f);
    EXPECT_EQ(EaseAt(c.ease, std::nanf("")), 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(EaseAt(c.ease, 0.25f * (i + 1)), c.at[i], 2e-6) << "at " << 0.25 * (i + 1);
  }
}

using TweenTiming = TweenFixture;

// No ease is chosen here, so this pins the default. The factors expected below are the OutQuad row
// of the table above.
TEST_F(TweenTiming, DefaultEaseGivesExactValuesFromTheNextFrameOn) {
  Value x{2};
  int completions = 0;
  Tween t = Run(x, 6, 1).OnComplete([&] { ++completions; });
  // Nothing happens before the first frame: the start value is read then.
  x.v = 2;
  EXPECT_EQ(x.gets, 0);
  EXPECT_TRUE(t.active());
  // Worked out, the values are 3.75, 5, 5.75 and 6: the distance of 4 times the curve at each
  // quarter, added to the start of 2.
  const float expected[] = {2 + 4 * 0.4375f, 2 + 4 * 0.75f, 2 + 4 * 0.9375f, 6};
  for (float e : expected) {
    Engine::Step(0.25f);
    EXPECT_FLOAT_EQ(x.v, e);
  }
  EXPECT_EQ(x.gets, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.active());
  // Frames after the end must neither set the value nor complete again, so sets stays at 4, one
  // for each step of the run.
  Frames(3, 0.25f);
  EXPECT_EQ(x.v, 6);
  EXPECT_EQ(x.sets, 4);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTiming, ChosenEaseApplies) {
  Value x;
  // From 0 to 1 the value equals the curve itself, so the InBack entry for 0.5 can be compared
  // directly.
  Run(x, 1, 1).SetEase(Ease::InBack);
  Engine::Step(0.5f);
  EXPECT_NEAR(x.v, -0.0876975f, 1e-6);  // overshoots below the start
  Engine::Step(0.5f);
  EXPECT_EQ(x.v, 1);
}

TEST_F(TweenTiming, YoyoAndRestartLoops) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> values;  // after each step of 0.5 s of a linear 0 -> 1 tween of 1 s
  };
  // A step that lands on the border of two loops shows the start of the next loop, not the end of
  // the last. Restart with 3 loops therefore reads 0 at 1 s and 2 s, and reaches 1 only at 3 s,
  // when no loop follows. Yoyo reads the same at a border from either side, and an even count of
  // loops ends at the start value.
  const std::vector<Case> cases = {
      {LoopType::Yoyo, 2, {0.5f, 1, 0.5f, 0}},
      {LoopType::Yoyo, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1}},
      {LoopType::Restart, 3, {0.5f, 0, 0.5f, 0, 0.5f, 1}},
      {LoopType::Restart, 0, {0.5f, 1}},  // 0 counts as one run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.loops);
    Value x;
    int completions = 0;
    Tween t = Run(x, 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    for (size_t i = 0; i < c.values.size(); ++i) {
      Engine::Step(0.5f);
      EXPECT_FLOAT_EQ(x.v, c.values[i]) << "step " << i;
      // The completion belongs to the whole run: it must stay at 0 at each loop border and become
      // 1 only with the last listed step.
      EXPECT_EQ(completions, i + 1 == c.values.size() ? 1 : 0) << "step " << i;
    }
    EXPECT_FALSE(t.active());
    EXPECT_EQ(x.gets, 1);  // the start value is read once, not per loop
  }
}

TEST_F(TweenTiming, YoyoRunsTheEaseBackwardOnItsReturn) {
  Value x;
  // Going back, the progress is 1 - 0.25 = 0.75, and InQuad gives 0.75 * 0.75 = 0.5625. Easing the
  // return as a new run from 1 to 0 would give 1 - 0.0625 = 0.9375 instead.
  Run(x, 1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Frames(5, 0.25f);  // 0.25 s into the return: the mirror of 0.75 s forward
  EXPECT_FLOAT_EQ(x.v, 0.5625f);
}

TEST_F(TweenTiming, EndlessLoopsRunOverManyFrames) {
  Value yoyo, restart;
  int completions = 0;
  Tween a = Run(yoyo, 1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
  Tween b = Run(restart, 1, 1).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completions; });
  // This covers 2500 s of tween time. A step of 0.125 is exact in binary, so adding it up brings
  // no rounding, and a drift would have to come from the handling of loops. ASSERT stops at the
  // first wrong frame, which keeps one fault from filling the log.
  for (int frame = 1; frame <= 20000; ++frame) {
    Engine::Step(0.125f);
    const int eighths = frame % 16;  // a yoyo period is 2 s
    // At frame 11, for example, the yoyo tween is on its way back at (16 - 11) / 8 = 0.625, while
    // the restarting one is 3 / 8 = 0.375 into its second loop.
    const float up = eighths <= 8 ? eighths / 8.0f : (16 - eighths) / 8.0f;
    ASSERT_FLOAT_EQ(yoyo.v, up) << "frame " << frame;
    ASSERT_FLOAT_EQ(restart.v, (frame % 8) / 8.0f) << "frame " << frame;
  }
  EXPECT_TRUE(a.active());
  EXPECT_TRUE(b.active());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTiming, OneLongFrameRunsManyLoopsAtOnce) {
  Value finite, endless;
  int completions = 0;
  // Five loops of 0.1 s fit well inside the 10 s frame, and the endless tween below passes about
  // 10000 loops in it. Each must still be set just once, with its final position for the frame.
  Run(finite, 1, 0.1f).SetEase(Ease::Linear).SetLoops(5, LoopType::Yoyo).OnComplete([&] { ++completions; });
  Run(endless, 1, 0.001f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Engine::Step(10);
  EXPECT_EQ(finite.v, 1);  // an odd count of yoyo loops ends forward
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(finite.sets, 1);
  EXPECT_EQ(endless.sets, 1);
  // Only the range is checked: 0.001 has no exact float value, so the position after thousands of
  // loops depends on rounding.
  EXPECT_GE(endless.v, 0);
  EXPECT_LE(endless.v, 1);
}

TEST_F(TweenTiming, ZeroDurationCompletesOnceOnItsFirstFrame) {
  struct Case {
    int loops;
    LoopType type;
    float end;
  };
  // All loops of a zero duration end together in the first frame, so only the end value tells them
  // apart. Yoyo ends at the start value 1 after 2 loops and at 5 after 3, while Restart ends at 5
  // for either count.
  for (Case c : {Case{1, LoopType::Restart, 5}, Case{4, LoopType::Restart, 5}, Case{2, LoopType::Yoyo, 1},
                 Case{3, LoopType::Yoyo, 5}}) {
    SCOPED_TRACE(c.loops);
    Value x{1};
    int completions = 0;
    Tween t = Run(x, 5, 0).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    // Even with no duration, nothing is set by the call that creates the tween; the work waits for
    // a frame.
    EXPECT_EQ(x.sets, 0);
    Engine::Step(0.016f);
    EXPECT_EQ(x.v, c.end);
    EXPECT_EQ(x.sets, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.active());
    Frames(2, 0.016f);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTiming, EndlessZeroDurationRunsOneLoopPerFrame) {
  Value yoyo{1}, restart{1};
  int completions = 0;
  Tween a = Run(yoyo, 5, 0).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
  Tween b = Run(restart, 5, 0).SetLoops(-1).OnComplete([&] { ++completions; });
  for (int frame = 0; frame < 200; ++frame) {
    // Loops of no length never use up a frame's time, so the rule of one loop per frame is what
    // bounds the work. Long and empty frames alternate to show that the time passed plays no part:
    // even frames end the forward loop at 5, odd ones return to 1.
    Engine::Step(frame % 2 ? 0.0f : 0.5f);  // a frame of no time runs its loop too
    ASSERT_EQ(yoyo.v, frame % 2 ? 1 : 5) << "frame " << frame;
    ASSERT_EQ(restart.v, 5);
  }
  EXPECT_EQ(yoyo.sets, 200);
  EXPECT_EQ(restart.sets, 200);
  EXPECT_TRUE(a.active());
  EXPECT_TRUE(b.active());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTiming, DelayWaitsThenReadsTheStartValue) {
  Value x{1};
  Run(x, 3, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Engine::Step(0.25f);
  EXPECT_EQ(x.gets, 0);
  EXPECT_EQ(x.sets, 0);
  x.v = 2;  // changed during the wait: the tween starts from here, the frame its wait is over
  // The wait is over exactly at the end of this frame, with no time left to run. The start is read
  // and set back unchanged, hence one get and a value of 2.
  Engine::Step(0.25f);
  EXPECT_EQ(x.gets, 1);
  EXPECT_EQ(x.v, 2);
  // Half of the way from the new start 2 to 3 gives 2.5; a start read at creation would have given
  // 2.
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(x.v, 2.5f);
  EXPECT_EQ(x.gets, 1);

  // A frame that ends the wait runs the rest of its time.
  Value y;
  Run(y, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  // Of the 0.75 s, 0.5 go to the delay and 0.25 to the tween; dropping the rest would leave y at
  // 0.
  Engine::Step(0.75f);
  EXPECT_FLOAT_EQ(y.v, 0.25f);

  // The delay comes once, not before each loop.
  Value z;
  Run(z, 1, 1).SetEase(Ease::Linear).SetDelay(1).SetLoops(2, LoopType::Yoyo);
  // Two seconds cover the delay and the forward loop. If the delay came again before the return, z
  // would still be 1 after the next half second instead of 0.5.
  Frames(4, 0.5f);
  EXPECT_FLOAT_EQ(z.v, 1);
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(z.v, 0.5f);
}

TEST_F(TweenTiming, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
  Value game, real;
  Run(game, 1, 1).SetEase(Ease::Linear);
  Run(real, 1, 1).SetEase(Ease::Linear).SetRealTime();
  // The same tween runs on both clocks. Game time adds 0.5 * 0.5 = 0.25, then nothing at scale 0,
  // then 0.25 * 2 = 0.5, which makes 0.75. Real time adds 0.5 + 0.25 + 0.25 and is done.
  Time::set_timeScale(0.5f);
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(game.v, 0.25f);
  EXPECT_FLOAT_EQ(real.v, 0.5f);
  Time::set_timeScale(0);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(game.v, 0.25f);
  EXPECT_FLOAT_EQ(real.v, 0.75f);
  Time::set_timeScale(2);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(game.v, 0.75f);
  EXPECT_EQ(real.v, 1);

  // The delay runs on the tween's own clock.
  Value late;
  Run(late, 1, 1).SetEase(Ease::Linear).SetRealTime().SetDelay(0.5f);
  Time::set_timeScale(0);
  // 0.75 s of real time less the 0.5 s delay leaves 0.25. On the game clock, stopped here, the
  // delay would never end.
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(late.v, 0.25f);
}

// Compares each component with a small tolerance, since a world position under a parent is the
// result of float arithmetic.
void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5);
  EXPECT_NEAR(got.y, want.y, 1e-5);
  EXPECT_NEAR(got.z, want.z, 1e-5);
}

TEST_F(TweenTiming, TransformShortcuts) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_localPosition({10, 0, 0});
  Transform* t = GameObject::Create("child", parent->transform())->transform();
  // Move works in world space. The child starts at its parent's place (10, 0, 0), so halfway to
  // (14, 4, 0) is (12, 2, 0), which is (2, 2, 0) seen from the parent.
  Tweens::Move(t, {14, 4, 0}, 1).SetEase(Ease::Linear);
  Engine::Step(0.5f);
  ExpectNear(t->position(), {12, 2, 0});
  ExpectNear(t->localPosition(), {2, 2, 0});
  Engine::Step(0.5f);
  ExpectNear(t->position(), {14, 4, 0});

  // Two tweens of one target run side by side. After a quarter, the local position has gone from
  // (4, 4, 0) to (3, 3, 2) and the scale from 1 to 1.5.
  Tweens::LocalMove(t, {0, 0, 8}, 1).SetEase(Ease::Linear);
  Tweens::Scale(t, 3, 1).SetEase(Ease::Linear);
  Engine::Step(0.25f);
  ExpectNear(t->localPosition(), {3, 3, 2});
  EXPECT_EQ(t->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
  EXPECT_TRUE(Tweens::IsTweening(t));
  // A tween counts for its own target only, not for the parent of that target.
  EXPECT_FALSE(Tweens::IsTweening(parent->transform()));
  Frames(3, 0.25f);
  ExpectNear(t->localPosition(), {0, 0, 8});
  EXPECT_EQ(t->localScale(), (Vector3{3, 3, 3}));
  EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(TweenTiming, VectorTweensThroughAGetterAndSetter) {
  Vector2 size{100, 20};
  Tweens::To(go, [&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{300, 20}, 2)
      .SetEase(Ease::Linear);
  // 0.5 s of 2 s is a quarter of the way: 100 + 200 / 4 = 150. The second component starts at its
  // end value and must stay there.
  Engine::Step(0.5f);
  EXPECT_EQ(size, (Vector2{150, 20}));
  Engine::Step(1.5f);
  EXPECT_EQ(size, (Vector2{300, 20}));
}

TEST_F(TweenTiming, BadInputIsRefused) {
  Value x;
  // Bad arguments throw from the call itself, not in a later frame.
  for (float d : {-1.0f, std::nanf(""), INFINITY}) EXPECT_THROW(Run(x, 1, d), std::invalid_argument) << d;
  EXPECT_THROW(Tweens::To(go, nullptr, x.setter(), 1.0f, 1), std::invalid_argument);
  EXPECT_THROW(Tweens::To(go, x.getter(), nullptr, 1.0f, 1), std::invalid_argument);
  EXPECT_THROW(Tweens::Move(nullptr, {}, 1), std::invalid_argument);
  Tween t = Run(x, 1, 1);
  EXPECT_THROW(t.SetDelay(-1), std::invalid_argument);
  EXPECT_THROW(t.SetDelay(std::nanf("")), std::invalid_argument);
  EXPECT_THROW(t.SetLoops(-2), std::invalid_argument);
  // Only the valid tween is counted: refused calls leave nothing behind, and refused settings do
  // not end the tween they were made on.
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTiming, AThrowingGetterIsLoggedAndEndsItsTweenUntouched) {
  Console::Capture cap;
  Value x;
  int completions = 0;
  Tween t = Tweens::To(go, [&]() -> float { throw std::runtime_error("no value"); }, x.setter(), 1.0f, 1)
                .OnComplete([&] { ++completions; });
  // The getter is first called in the first of these frames. Three frames with a single message
  // show that it is not tried again.
  Frames(3, 0.25f);
  EXPECT_EQ(x.sets, 0);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.active());
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in the getter of a tween: no value"});
}

TEST_F(TweenTiming, AThrowingSetterIsLoggedOnceAndEndsItsTween) {
  Console::Capture cap;
  int calls = 0, completions = 0;
  Tween t = Tweens::To(
                go, [] { return 0.0f; }, [&](float) {
                  ++calls;
                  throw std::runtime_error("bad value");
                }, 1.0f, 1)
                .OnComplete([&] { ++completions; });
  // The first frame makes the one call and ends the tween, so the other four find nothing to step,
  // and the completion does not run.
  Frames(5, 0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.active());
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in the setter of a tween: bad value"});
}

TEST_F(TweenTiming, AnEngineResetForgetsItsTweens) {
  Value x;
  Tween old = Run(x, 1, 1);
  Engine::ResetForTests();
  Time::UseManualClock(true);
  EXPECT_FALSE(old.active());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Run tweens the object in go, so it needs an object made after the reset before it is used
  // again.
  go = GameObject::Create("again");
  Tween fresh = Run(x, 1, 1).SetEase(Ease::Linear);
  // A handle from before the reset must not match a new tween, whatever place the new one is
  // stored in; otherwise old code could kill a tween it never started.
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(old.active());
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(x.v, 0.5f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

}  // namespace
