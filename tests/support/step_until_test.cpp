// The shared loops keep their bounds: a condition that never holds ends the loop at its frame or
// time limit, the between-frames hook runs once per frame, and waiting never steps the engine.
#include "tests/support/step_until.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/time.h"
#include "tests/support/engine_test.h"

namespace {

using namespace std::chrono_literals;
using test_support::Stepping;

class StepUntilTest : public test_support::EngineTest {};

TEST_F(StepUntilTest, AConditionThatHoldsStepsNoFrame) {
  EXPECT_TRUE(test_support::StepUntil([] { return true; }));
  EXPECT_EQ(engine::Time::frameCount(), 0);
}

TEST_F(StepUntilTest, StepsFramesOfTheGivenLengthUntilTheConditionHolds) {
  int between = 0;
  Stepping how;
  how.dt = 0.25f;
  how.between = [&] { ++between; };
  EXPECT_TRUE(test_support::StepUntil([] { return engine::Time::frameCount() == 4; }, how));
  EXPECT_EQ(between, 4);  // once before each frame
  EXPECT_DOUBLE_EQ(engine::Time::realtimeSinceStartupAsDouble(), 1.0);
}

TEST_F(StepUntilTest, GivesUpAtTheFrameBound) {
  Stepping how;
  how.maxFrames = 7;
  EXPECT_FALSE(test_support::StepUntil([] { return false; }, how));
  EXPECT_EQ(engine::Time::frameCount(), 7);
}

TEST_F(StepUntilTest, GivesUpAtTheTimeBound) {
  const auto start = std::chrono::steady_clock::now();
  Stepping how;
  how.limit = 30ms;
  EXPECT_FALSE(test_support::StepUntil([] { return false; }, how));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
  EXPECT_GT(engine::Time::frameCount(), 0);
}

TEST_F(StepUntilTest, StepForAndStepFramesStep) {
  test_support::StepFor(20ms);
  const int afterFor = engine::Time::frameCount();
  EXPECT_GT(afterFor, 0);
  test_support::StepFrames(3, 0.5f);
  EXPECT_EQ(engine::Time::frameCount(), afterFor + 3);
}

TEST_F(StepUntilTest, WaitUntilSeesAnotherThreadWithoutStepping) {
  std::atomic<bool> flag{false};
  std::thread other([&] { flag = true; });
  EXPECT_TRUE(test_support::WaitUntil([&] { return flag.load(); }));
  other.join();
  EXPECT_FALSE(test_support::WaitUntil([] { return false; }, 20ms));
  EXPECT_EQ(engine::Time::frameCount(), 0);
}

}  // namespace
