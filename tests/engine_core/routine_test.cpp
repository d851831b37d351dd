#include <gtest/gtest.h>

#include "engine/core/core.h"

using namespace engine;

namespace {

class Host : public Component {};

class Flag : public AsyncOperation {
 public:
  bool done = false;
  bool isDone() const override { return done; }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetForTests();
    Time::UseManualClock(true);
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override { Engine::ResetForTests(); }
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

}  // namespace
