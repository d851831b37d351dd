#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class Host : public Component {};

class Flag : public AsyncOperation {
 public:
  bool done = false;
  bool isDone() const override { return done; }
};

class RoutineTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  Host* host = nullptr;
};

Routine WaitThenMark(float seconds, std::vector<float>* marks) {
  marks->push_back(Time::time());
  co_await WaitForSeconds{seconds};
  marks->push_back(Time::time());
  co_await NextFrame{};
  marks->push_back(Time::time());
}

TEST_F(RoutineTest, WaitsGameTimeUnderTheHandSetClock) {
  std::vector<float> marks;
  host->StartRoutine(WaitThenMark(1.0f, &marks));
  ASSERT_EQ(marks.size(), 1u);  // runs at once to its first wait
  Engine::Step(0.25f);
  Engine::Step(0.5f);
  EXPECT_EQ(marks.size(), 1u);  // 0.75 s
  Engine::Step(0.25f);
  ASSERT_EQ(marks.size(), 2u);  // resumes in the frame whose game time reaches 1 s
  EXPECT_EQ(marks[1], 1.0f);
  Engine::Step(0.25f);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[2], 1.25f);
}

TEST_F(RoutineTest, TimeScaleSlowsGameTimeWaits) {
  std::vector<float> marks;
  Time::set_timeScale(0.5f);
  host->StartRoutine(WaitThenMark(0.5f, &marks));
  Engine::Step(0.5f);
  Engine::Step(0.25f);
  EXPECT_EQ(marks.size(), 1u);  // 0.375 s of game time
  Engine::Step(0.25f);
  EXPECT_EQ(marks.size(), 2u);
}

TEST_F(RoutineTest, StopsWithTheHostObject) {
  std::vector<float> marks;
  host->StartRoutine(WaitThenMark(0.2f, &marks));
  Object::Destroy(host->gameObject());
  for (int i = 0; i < 10; ++i) Engine::Step(0.1f);
  EXPECT_EQ(marks.size(), 1u);
}

TEST_F(RoutineTest, StopsWhenTheHostIsDeactivatedAndCanBeStopped) {
  std::vector<float> marks;
  host->StartRoutine(WaitThenMark(0.2f, &marks));
  host->gameObject()->SetActive(false);
  host->gameObject()->SetActive(true);
  for (int i = 0; i < 5; ++i) Engine::Step(0.1f);
  EXPECT_EQ(marks.size(), 1u);
  RoutineId id = host->StartRoutine(WaitThenMark(0.2f, &marks));
  host->StopRoutine(id);
  for (int i = 0; i < 5; ++i) Engine::Step(0.1f);
  EXPECT_EQ(marks.size(), 2u);
}

Routine AwaitOp(std::shared_ptr<Flag> op, int* stage) {
  *stage = 1;
  co_await op;
  *stage = 2;
}

Routine Child(int* stage) {
  co_await NextFrame{};
  co_await NextFrame{};
  *stage = 10;
}

Routine Parent(int* stage) {
  co_await Child(stage);
  *stage += 1;
}

TEST_F(RoutineTest, WaitsForAsyncOperationsAndOtherRoutines) {
  auto op = std::make_shared<Flag>();
  int stage = 0;
  host->StartRoutine(AwaitOp(op, &stage));
  Engine::Step(0.1f);
  Engine::Step(0.1f);
  EXPECT_EQ(stage, 1);
  op->done = true;
  Engine::Step(0.1f);
  EXPECT_EQ(stage, 2);

  int nested = 0;
  host->StartRoutine(Parent(&nested));
  for (int i = 0; i < 5 && nested != 11; ++i) Engine::Step(0.1f);
  EXPECT_EQ(nested, 11);
}

Routine Throws() {
  co_await NextFrame{};
  throw std::runtime_error("bad step");
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithAnError) {
  Console::Capture cap;
  host->StartRoutine(Throws());
  Engine::Step(0.1f);
  Engine::Step(0.1f);
  EXPECT_EQ(cap.texts(LogType::Error), (std::vector<std::string>{"Exception in a routine: bad step"}));
}

TEST_F(RoutineTest, InactiveHostStartsNothing) {
  host->gameObject()->SetActive(false);
  std::vector<float> marks;
  Console::Capture cap;
  EXPECT_EQ(host->StartRoutine(WaitThenMark(0.1f, &marks)), 0);
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(cap.texts(LogType::Error).size(), 1u);
}

// Each level waits for the next; the innermost ends after one frame.
Routine Level(int depth, std::vector<std::pair<int, int>>* ends) {
  if (depth == 0) {
    co_await NextFrame{};
  } else {
    co_await Level(depth - 1, ends);
  }
  ends->emplace_back(depth, Time::frameCount());
}

TEST_F(RoutineTest, AWaitingRoutineResumesInTheFrameItsChildEnds) {
  std::vector<std::pair<int, int>> ends;
  host->StartRoutine(Level(3, &ends));
  Engine::Step(0.1f);
  const int frame = Time::frameCount();
  EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{0, frame}, {1, frame}, {2, frame}, {3, frame}}));
}

Routine FailsLater(const char* what) {
  co_await NextFrame{};
  throw std::runtime_error(what);
}

Routine CatchesChild(std::string* seen) {
  try {
    co_await FailsLater("child failed");
    *seen = "went on";
  } catch (const std::exception& e) {
    *seen = e.what();
  }
}

Routine IgnoresChild(bool* wentOn) {
  co_await FailsLater("child failed");
  *wentOn = true;
}

TEST_F(RoutineTest, AChildsFailureReachesTheRoutineWaitingForIt) {
  std::string seen;
  bool wentOn = false;
  Console::Capture cap;
  host->StartRoutine(CatchesChild(&seen));
  host->StartRoutine(IgnoresChild(&wentOn));
  Engine::Step(0.1f);
  EXPECT_EQ(seen, "child failed");
  EXPECT_FALSE(wentOn);
  // One line for the failure that nobody caught, none for the one that was.
  EXPECT_EQ(cap.texts(LogType::Error), (std::vector<std::string>{"Exception in a routine: child failed"}));
}

Routine Forever() {
  for (;;) co_await NextFrame{};
}

class StartsInLastCalls : public Component {
 public:
  std::vector<RoutineId> ids;

 protected:
  void OnDisable() override { ids.push_back(StartRoutine(Forever())); }
  void OnDestroy() override { ids.push_back(StartRoutine(Forever())); }
};

TEST_F(RoutineTest, ARoutineStartedDuringDestructionIsRefusedAsDuringDeactivation) {
  std::vector<RoutineId> ids;
  GameObject* go = GameObject::Create("dying");
  auto* c = go->AddComponent<StartsInLastCalls>();
  go->SetActive(false);
  EXPECT_EQ(c->ids, (std::vector<RoutineId>{0}));
  go->SetActive(true);
  c->ids.clear();
  Console::Capture cap;
  // The component is gone afterwards: look at the ids while its last calls run.
  struct Watch : Component {
    StartsInLastCalls* c = nullptr;
    std::vector<RoutineId>* out = nullptr;
    void OnDestroy() override { *out = c->ids; }
  };
  auto* w = go->AddComponent<Watch>();
  w->c = c;
  w->out = &ids;
  Object::DestroyImmediate(go);
  EXPECT_EQ(ids, (std::vector<RoutineId>{0, 0}));
  EXPECT_EQ(cap.texts(LogType::Error),
            (std::vector<std::string>(2, "Routine couldn't be started because the game object 'dying' is inactive!")));
}

Routine WaitsOnANamedCondition(std::string name, bool* resumed) {
  std::function<bool()> loaded = [name] { return name.size() > 0 && Time::frameCount() >= 2; };
  co_await WaitUntil{loaded};
  auto again = [name] { return name.size() > 0; };
  co_await WaitUntil{again};
  *resumed = true;
  co_await WaitUntil{std::move(loaded)};
  co_await NextFrame{};
}

// A condition that owns memory (a capture on the heap), whether the wait ends or the routine is
// dropped while it waits, is destroyed once.
TEST_F(RoutineTest, AConditionThatOwnsMemoryIsDestroyedOnce) {
  const std::string name(64, 'n');
  bool resumed = false;
  host->StartRoutine(WaitsOnANamedCondition(name, &resumed));
  for (int i = 0; i < 3; ++i) Engine::Step(0.1f);
  EXPECT_TRUE(resumed);
  Object::DestroyImmediate(host->gameObject());  // dropped while it waits for its last frame
  Engine::Step(0.1f);
}

// Runs its action when the routine's frame goes (a local of the routine: a scoped guard).
struct OnFrameEnd {
  std::function<void()> act;
  ~OnFrameEnd() {
    if (act) act();
  }
};

Routine GuardedForever(std::function<void()> atEnd) {
  OnFrameEnd guard{std::move(atEnd)};
  for (;;) co_await NextFrame{};
}

// A routine's locals are destroyed with it, and their destructors are code like any other: they
// may deactivate, destroy or start anything, while the scheduler sweeps its ended routines.
TEST_F(RoutineTest, ALocalsDestructorMayStopOrStartRoutines) {
  GameObject* other = GameObject::Create("other");
  auto* otherHost = other->AddComponent<Host>();
  int ran = 0;
  auto counts = [&ran]() -> Routine {
    for (;;) {
      ++ran;
      co_await NextFrame{};
    }
  };
  otherHost->StartRoutine(GuardedForever(nullptr));
  host->StartRoutine(GuardedForever([other] { other->SetActive(false); }));
  GameObject* third = GameObject::Create("third");
  auto* thirdHost = third->AddComponent<Host>();
  host->StartRoutine(GuardedForever([thirdHost, &counts] { thirdHost->StartRoutine(counts()); }));
  host->gameObject()->SetActive(false);
  Engine::Step(0.1f);  // the stopped routines go: one stops other's routine, one starts a new one
  EXPECT_EQ(ran, 1);
  Engine::Step(0.1f);
  EXPECT_EQ(ran, 2);
}

Routine Marks(int* n) {
  ++*n;
  co_await NextFrame{};
  ++*n;
}

Routine StopsAllThenWaitsForAChild(Component* self, int* n) {
  self->StopAllRoutines();
  co_await Marks(n);
}

Routine DestroysItsObjectThenWaitsForAChild(Component* self, int* n) {
  Object::DestroyImmediate(self->gameObject());
  co_await Marks(n);
}

class WaitsOnItself : public Component {
 public:
  bool destroy = false;
  int resumed = 0;
  Routine Run() {
    co_await WaitUntil{[this] {
      if (destroy) {
        Object::DestroyImmediate(gameObject());
      } else {
        gameObject()->SetActive(false);
      }
      return true;
    }};
    ++resumed;  // a member routine: `this` may be gone
  }
};

// A routine that stops itself or loses its host goes no further, though it asked to wait for a
// child or its wait condition has just said yes; the child is never started, and not leaked.
TEST_F(RoutineTest, ARoutineThatEndsItsOwnHostGoesNoFurther) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroys its object" : "stops every routine");
    int n = 0;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    if (destroy) {
      h->StartRoutine(DestroysItsObjectThenWaitsForAChild(h, &n));
    } else {
      h->StartRoutine(StopsAllThenWaitsForAChild(h, &n));
    }
    Engine::Step(0.1f);
    Engine::Step(0.1f);
    EXPECT_EQ(n, 0);
  }
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "its wait condition destroys its object" : "its wait condition deactivates it");
    auto* w = GameObject::Create("w")->AddComponent<WaitsOnItself>();
    w->destroy = destroy;
    Ref<WaitsOnItself> alive(w);
    w->StartRoutine(w->Run());
    Engine::Step(0.1f);
    Engine::Step(0.1f);
    if (alive) {
      EXPECT_EQ(alive->resumed, 0);
    }
  }
}

}  // namespace
