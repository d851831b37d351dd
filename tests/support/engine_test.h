// The fixture every engine-driven suite derives from: each test starts and ends with all shared
// state reset (the engine and every singleton above it, through Engine::ResetForTests, and the
// settings), and runs on the manual clock, so that time moves only when the test steps frames.
//
//   class MyTest : public test_support::EngineTest {};
//   TEST_F(MyTest, Works) { test_support::StepFrames(3); }
//
// A suite with more set-up overrides SetUp and TearDown and calls these first (SetUp) and last
// (TearDown), so that its own state is made on a clean engine and dropped before the next test.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"

namespace test_support {

// All shared state back to its start, on the manual clock: what each test starts from, and what a
// table of cases calls between its cases.
inline void FreshEngine() {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshEngine(); }
  void TearDown() override {
    engine::Engine::ResetForTests();
    engine::Settings::Reset();
  }
};

}  // namespace test_support
