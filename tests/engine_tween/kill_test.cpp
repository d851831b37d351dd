// Ending tweens: kill by tween or by target, with and without completing, destroyed targets, and
// callbacks that start, kill or destroy while the tweens are being stepped.
#include <memory>
#include <vector>

#include "tests/engine_tween/tween_fixture.h"

using namespace engine;
using tween_test::TweenFixture;
using tween_test::Value;

namespace {

using TweenKill = TweenFixture;

TEST_F(TweenKill, WithoutCompletingLeavesTheValueAndRunsNoCallback) {
  Value a, b, other;
  int completions = 0;
  Tween ta = Run(a, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Run(b, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  GameObject* elsewhere = GameObject::Create("other");
  Tween to = Tweens::To(elsewhere, other.getter(), other.setter(), 1.0f, 1).SetEase(Ease::Linear);
  Engine::Step(0.5f);

  ta.Kill();
  EXPECT_FALSE(ta.active());
  EXPECT_TRUE(Tweens::IsTweening(go));
  EXPECT_EQ(Tweens::Kill(go), 1);  // only b is left on the target
  EXPECT_FALSE(Tweens::IsTweening(go));
  EXPECT_EQ(Tweens::Kill(go), 0);
  Frames(4, 0.5f);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_FLOAT_EQ(b.v, 0.5f);
  EXPECT_EQ(a.sets, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(other.v, 1);  // another target's tween ran on
  EXPECT_FALSE(to.active());
  ta.Kill(true);  // a handle of an ended tween does nothing
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenKill, CompletingSetsTheEndValueAndRunsTheCallbackOnce) {
  struct Case {
    int loops;
    LoopType type;
    int framesFirst;
    float end;
  };
  const std::vector<Case> cases = {
      {1, LoopType::Restart, 1, 5},
      {2, LoopType::Yoyo, 1, 1},   // two yoyo loops end where they started
      {1, LoopType::Restart, 0, 5},  // completed before its first step: the start value is read then
      {2, LoopType::Yoyo, 0, 1},
      {-1, LoopType::Yoyo, 1, 5},  // without end: the end of the current (forward) loop
      {-1, LoopType::Yoyo, 3, 1},  // ... or of the backward one it is in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << " loops, " << c.framesFirst << " frames");
    Value x{1};
    int completions = 0;
    Tween t = Run(x, 5, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    Frames(c.framesFirst, 0.5f);
    EXPECT_EQ(Tweens::Kill(go, true), 1);
    EXPECT_EQ(x.v, c.end);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.active());
    Frames(3, 0.5f);
    EXPECT_EQ(x.v, c.end);
    EXPECT_EQ(completions, 1);
  }
  Value y;
  int completions = 0;
  Tween t = Run(y, 2, 1).OnComplete([&] { ++completions; });
  t.Complete();
  EXPECT_EQ(y.v, 2);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenKill, ACompletionThatKillsTheNextTweenOfTheTargetStopsItsCompletion) {
  Value a, b;
  Tween second;
  std::vector<std::string> trace;
  Run(a, 1, 1).OnComplete([&] {
    trace.push_back("a");
    second.Kill();
  });
  second = Run(b, 1, 1).OnComplete([&] { trace.push_back("b"); });
  EXPECT_EQ(Tweens::Kill(go, true), 2);
  EXPECT_EQ(trace, std::vector<std::string>{"a"});
  EXPECT_EQ(b.sets, 0);
}

TEST_F(TweenKill, KillAllWithAndWithoutCompleting) {
  Value a, b;
  int completions = 0;
  Run(a, 1, 1).OnComplete([&] { ++completions; });
  Tweens::To(nullptr, b.getter(), b.setter(), 1.0f, 1).OnComplete([&] { ++completions; });
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  EXPECT_EQ(Tweens::KillAll(true), 2);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(a.v, 1);
  EXPECT_EQ(b.v, 1);
  Run(a, 0, 1);
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenKill, ADestroyedTargetEndsItsTweensWithoutTouchingIt) {
  Transform* t = GameObject::Create("moving")->transform();
  Value x;
  int completions = 0;
  Tween move = Tweens::LocalMove(t, {4, 0, 0}, 1).OnComplete([&] { ++completions; });
  Tweens::To(t, x.getter(), x.setter(), 1.0f, 1).OnComplete([&] { ++completions; });
  Tweens::To(t, x.getter(), x.setter(), 1.0f, 1).SetDelay(5);
  Engine::Step(0.25f);
  EXPECT_EQ(x.sets, 1);
  Object::DestroyImmediate(t->gameObject());  // freed now: touching it would be caught by ASan
  EXPECT_FALSE(move.active());
  EXPECT_FALSE(Tweens::IsTweening(t));
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  Frames(8, 0.25f);
  EXPECT_EQ(x.sets, 1);
  EXPECT_EQ(x.gets, 1);  // the delayed one never read its start
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tweens::Kill(t, true), 0);
  move.Kill(true);
  EXPECT_EQ(completions, 0);

  // Destroyed at the end of the frame (the usual way): the next frame does not touch it.
  Transform* u = GameObject::Create("deferred")->transform();
  Tween scale = Tweens::Scale(u, 2, 1).OnComplete([&] { ++completions; });
  Engine::Step(0.25f);
  Object::Destroy(u->gameObject());
  Frames(8, 0.25f);
  EXPECT_FALSE(scale.active());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenKill, CompletionMayDestroyItsTarget) {
  int completions = 0;
  Transform* t = GameObject::Create("drain")->transform();
  Tweens::Scale(t, 0, 0.5f).OnComplete([&, t] {
    ++completions;
    Object::DestroyImmediate(t->gameObject());
  });
  // A second tween of the same target after it in the same pass: it must not touch the object.
  Tweens::LocalMove(t, {1, 1, 1}, 2);
  Frames(4, 0.25f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);

  // The common form: a deferred destroy of the object from the completion.
  GameObject* obj = GameObject::Create("countdown");
  Value fill{1};
  Tweens::To(obj, fill.getter(), fill.setter(), 0.0f, 0.5f).OnComplete([obj] { Object::Destroy(obj); });
  Frames(2, 0.25f);
  EXPECT_EQ(fill.v, 0);
  EXPECT_EQ(GameObject::Find("countdown"), nullptr);
}

TEST_F(TweenKill, CompletionStartsKillsAndRestarts) {
  Value x, later, killed;
  std::vector<std::string> trace;
  Tween victim;
  Tween self;
  self = Run(x, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    trace.push_back("done");
    self.Kill(true);  // already ended: nothing runs again
    victim.Kill();
    // Started during the pass: its first step comes with the next frame.
    Run(x, 0, 1).SetEase(Ease::Linear).OnComplete([&] { trace.push_back("back"); });
    // Enough new tweens to add slot chunks while the pass runs.
    for (int i = 0; i < 600; ++i) Run(later, 1, 10);
  });
  victim = Run(killed, 1, 1).OnComplete([&] { trace.push_back("victim"); });
  Frames(2, 0.25f);
  EXPECT_EQ(trace, std::vector<std::string>{"done"});
  EXPECT_EQ(x.v, 1);
  EXPECT_EQ(killed.sets, 1);  // stepped in the first frame, killed before its turn in the second
  EXPECT_EQ(later.sets, 0);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(x.v, 0.75f);
  EXPECT_EQ(later.sets, 600);
  Frames(3, 0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"done", "back"}));
  EXPECT_EQ(Tweens::ActiveCount(), 600);
}

TEST_F(TweenKill, ATweenStartedDuringThePassWaitsEvenInAFreedSlotAheadOfIt) {
  Value a, b, c, fresh;
  Run(a, 1, 1);
  Run(b, 1, 0.25f).OnComplete([&] { Run(fresh, 1, 1); });
  Tween freed = Run(c, 1, 1);
  freed.Kill();  // its slot, after b's, is free when b completes
  Engine::Step(0.25f);
  EXPECT_EQ(fresh.gets, 0);
  EXPECT_EQ(fresh.sets, 0);
  Engine::Step(0.25f);
  EXPECT_EQ(fresh.sets, 1);
}

TEST_F(TweenKill, ATweenStartedInAnUpdateTakesItsFirstStepInTheNextFrame) {
  struct Starter : Component {
    Value* value = nullptr;
    bool done = false;
    void Update() override {
      if (std::exchange(done, true)) return;
      Tweens::To(this, value->getter(), value->setter(), 1.0f, 1).SetEase(Ease::Linear);
    }
  };
  Value x;
  go->AddComponent<Starter>()->value = &x;
  Engine::Step(0.25f);
  EXPECT_EQ(x.sets, 0);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(x.v, 0.25f);
}

TEST_F(TweenKill, KillFromInsideAnotherTweensStep) {
  Value first, second, third;
  Tween tSecond, tThird;
  int completions = 0;
  // The first tween's setter kills the one after it in the pass, and completes the one after that.
  first.afterSet = [&] {
    tSecond.Kill();
    tThird.Kill(true);
  };
  Run(first, 1, 1);
  tSecond = Run(second, 1, 1).OnComplete([&] { ++completions; });
  tThird = Run(third, 1, 1).OnComplete([&] { ++completions; });
  Engine::Step(0.25f);
  EXPECT_EQ(second.sets, 0);
  EXPECT_EQ(third.v, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenKill, SetterThatKillsItsOwnTweenOrDestroysItsTarget) {
  int completions = 0;
  Value x;
  Tween self;
  x.afterSet = [&] { self.Kill(); };
  self = Run(x, 1, 0).OnComplete([&] { ++completions; });
  Engine::Step(0.25f);
  EXPECT_EQ(completions, 1);  // the final step had already ended it: its completion still runs
  EXPECT_EQ(x.v, 1);

  GameObject* doomed = GameObject::Create("doomed");
  Value y;
  y.afterSet = [&] { Object::DestroyImmediate(doomed); };
  Tweens::To(doomed, y.getter(), y.setter(), 1.0f, 0.25f).OnComplete([&] { ++completions; });
  Engine::Step(0.25f);
  EXPECT_EQ(completions, 1);  // its target went in the setter: no completion
  EXPECT_EQ(Tweens::ActiveCount(), 0);

  // A setter that completes its own tween mid-way: the end value and the completion, once.
  Value z;
  Tween own;
  z.afterSet = [&] { own.Complete(); };
  own = Run(z, 4, 1).OnComplete([&] { ++completions; });
  Engine::Step(0.25f);
  EXPECT_EQ(z.v, 4);
  EXPECT_EQ(z.sets, 2);
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(own.active());

  // A setter that kills its own tween mid-way: no completion, no further step.
  Value w;
  Tween quit;
  w.afterSet = [&] { quit.Kill(); };
  quit = Run(w, 4, 1).OnComplete([&] { ++completions; });
  Frames(5, 0.25f);
  EXPECT_EQ(w.sets, 1);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenKill, CompletionThatCompletesEverything) {
  std::vector<int> order;
  std::vector<std::unique_ptr<Value>> values;
  for (int i = 0; i < 5; ++i) {
    values.push_back(std::make_unique<Value>());
    Run(*values.back(), 1, i == 0 ? 0.25f : 1).OnComplete([&, i] {
      order.push_back(i);
      if (i == 0) {
        EXPECT_EQ(Tweens::KillAll(true), 4);
      }
    });
  }
  Engine::Step(0.25f);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  for (auto& v : values) EXPECT_EQ(v->v, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
