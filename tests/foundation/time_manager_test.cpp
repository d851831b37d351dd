#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "foundation/time_manager.h"
#include "tests/support/engine_test.h"

using engine::Console;
using engine::LogType;

namespace {

constexpr int64_t kStart = 1700000000000;  // the wall clock when each test begins, Unix ms

class TimeManagerTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Time::SetManualUnixMs(kStart);
    TimeManager::DisposeClass();
  }
  void TearDown() override {
    TimeManager::DisposeClass();
    EngineTest::TearDown();
  }

  static TimeManager& TM() { return TimeManager::Instance(); }
  // One frame as the launcher runs it: the engine steps (both clocks move by dt), then the tick.
  static void Frame(float dt) {
    engine::Engine::Step(dt);
    TimeManager::Tick();
  }
  // Moves both clocks by `seconds` and ticks, without a whole engine frame.
  static void TickAfter(double seconds) {
    engine::Time::AdvanceManual(seconds);
    TimeManager::Tick();
  }
  static std::function<void()> Count(int& n) {
    return [&n] { ++n; };
  }
  static std::function<void(int32_t)> Record(std::vector<int32_t>& into) {
    return [&into](int32_t v) { into.push_back(v); };
  }
};

// ---------------------------------------------------------------- registration

TEST_F(TimeManagerTest, RegistrationsWithoutTheirRequiredHandlerAreRefused) {
  int ran = 0;
  auto done = Count(ran);
  auto every = [&ran](int32_t) { ++ran; };
  double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<std::string(TimeManager&)> call;
  };
  std::vector<Case> cases = {
      {"SetDeadLine without completion", [&](TimeManager& m) { return m.SetDeadLine(1, nullptr, every); }},
      {"SetDeadLine below 0", [&](TimeManager& m) { return m.SetDeadLine(-0.001, done, every); }},
      {"SetDeadLine NaN", [&](TimeManager& m) { return m.SetDeadLine(nan, done); }},
      {"SetDeadLineStr without completion", [&](TimeManager& m) { return m.SetDeadLineStr("5", nullptr); }},
      {"SetDeadLineStr below 0", [&](TimeManager& m) { return m.SetDeadLineStr("-1", done); }},
      {"SetDeadLineMs without completion", [&](TimeManager& m) { return m.SetDeadLineMs(1, nullptr); }},
      {"SetDeadLineMs below 0", [&](TimeManager& m) { return m.SetDeadLineMs(-1, done); }},
      {"SetCountDown without completion", [&](TimeManager& m) { return m.SetCountDown(1, nullptr, every); }},
      {"SetCountDown NaN", [&](TimeManager& m) { return m.SetCountDown(nan, done); }},
      {"SetCountDownMs without completion", [&](TimeManager& m) { return m.SetCountDownMs(1, nullptr, every); }},
      {"SetEverySecond", [&](TimeManager& m) { return m.SetEverySecond(nullptr); }},
      {"SetEverySecondByTime", [&](TimeManager& m) { return m.SetEverySecondByTime(nullptr, 2); }},
      {"SetEveryMs", [&](TimeManager& m) { return m.SetEveryMs(nullptr); }},
      {"SetEveryMsByTime", [&](TimeManager& m) { return m.SetEveryMsByTime(nullptr, 2); }},
      {"SetEveryMinute", [&](TimeManager& m) { return m.SetEveryMinute(nullptr); }},
      {"SetEveryMinuteByTime", [&](TimeManager& m) { return m.SetEveryMinuteByTime(nullptr, 2); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(TM()), "-1") << c.what;

  // No id was used up and nothing was recorded.
  EXPECT_EQ(TM().SetCountDown(0, done), "1");
  for (int i = 0; i < 70; ++i) Frame(1.0f);
  EXPECT_EQ(ran, 1);

  // A deadline of exactly 0 is not below 0.
  EXPECT_EQ(TM().SetDeadLine(0, done), "2");
}

TEST_F(TimeManagerTest, IdsCountUpAndADirectServiceIsNotTheSingleton) {
  EXPECT_EQ(TM().SetEverySecond([](int32_t) {}), "1");
  EXPECT_EQ(TM().SetCountDown(1, [] {}), "2");
  EXPECT_EQ(TM().SetDeadLineMs(1, [] {}), "3");

  TimeManager own;
  int ownRan = 0;
  EXPECT_EQ(own.SetCountDown(0, Count(ownRan)), "1");  // ids of its own
  EXPECT_NE(&own, &TM());
  for (int i = 0; i < 3; ++i) Frame(1.0f);
  EXPECT_EQ(ownRan, 0);  // never ticked
}

TEST_F(TimeManagerTest, DeadLineTextIsParsedAsSeconds) {
  int due = 0;
  // 1700000000.75 s is 750 ms after the start.
  EXPECT_EQ(TM().SetDeadLineStr(" 1700000000.75 ", Count(due)), "1");
  TickAfter(0.75);  // frame time equals the deadline
  EXPECT_EQ(due, 0);
  TickAfter(0.001);
  EXPECT_EQ(due, 1);

  for (const char* bad : {"", "abc", "12x", "1 2", "0x10", "--1", "+ 1"}) {
    EXPECT_THROW(TM().SetDeadLineStr(bad, [] {}), std::invalid_argument) << '"' << bad << '"';
  }
  EXPECT_EQ(TM().SetDeadLineStr("+1.7e9", [] {}), "2");  // nothing was registered by the failures
}

TEST_F(TimeManagerTest, ClearDropsEveryTimerAndRestartsIds) {
  int merged = 0, pending = 0, repeating = 0;
  TM().SetCountDown(1, Count(merged));
  TM().SetEverySecond([&](int32_t) { ++repeating; });
  Frame(0.25f);  // both merged
  TM().SetCountDown(0, Count(pending));
  TM().SetServerTime(static_cast<double>(kStart) + 3600000);
  TM().Clear();
  EXPECT_DOUBLE_EQ(TM().GetNowTimeMs(), TM().GetSysTime());  // the server offset is gone

  int after = 0;
  EXPECT_EQ(TM().SetCountDown(0, Count(after)), "1");
  for (int i = 0; i < 5; ++i) Frame(1.0f);
  EXPECT_EQ(merged + pending + repeating, 0);
  EXPECT_EQ(after, 1);
}

TEST_F(TimeManagerTest, DisposeClassGivesAFreshSingleton) {
  int old = 0;
  TimeManager* first = &TM();
  TM().SetCountDown(0, Count(old));
  TimeManager::DisposeClass();
  int fresh = 0;
  EXPECT_EQ(TM().SetCountDown(0, Count(fresh)), "1");
  Frame(1.0f);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(fresh, 1);
  (void)first;
  TimeManager::DisposeClass();
  TimeManager::DisposeClass();  // without a singleton: nothing to do
}

// ---------------------------------------------------------------- clocks

TEST_F(TimeManagerTest, ClocksFollowTheEngineAndTheServerOffset) {
  EXPECT_DOUBLE_EQ(TM().GetSysTime(), static_cast<double>(kStart));
  EXPECT_DOUBLE_EQ(TM().GetVexaTime(), 0);
  EXPECT_DOUBLE_EQ(TM().GetNowTimeMs(), static_cast<double>(kStart));
  EXPECT_DOUBLE_EQ(TM().GetFrameTime(), static_cast<double>(kStart));

  Frame(0.5f);
  engine::Time::AdvanceManual(0.25);  // the clocks move; the frame time waits for the next tick
  EXPECT_DOUBLE_EQ(TM().GetFrameTime(), static_cast<double>(kStart + 500));
  EXPECT_DOUBLE_EQ(TM().GetNowTimeMs(), static_cast<double>(kStart + 750));
  EXPECT_DOUBLE_EQ(TM().GetNowTime(), static_cast<double>(kStart + 750) / 1000);
  EXPECT_DOUBLE_EQ(TM().GetVexaTime(), 750);

  // The server is 90 s ahead: the corrected clocks move, the local clock does not.
  TM().SetServerTime(static_cast<double>(kStart + 750 + 90000));
  EXPECT_DOUBLE_EQ(TM().GetFrameTime(), static_cast<double>(kStart + 750 + 90000));  // refreshed at once
  EXPECT_DOUBLE_EQ(TM().GetNowTimeMs(), static_cast<double>(kStart + 750 + 90000));
  EXPECT_DOUBLE_EQ(TM().GetSysTime(), static_cast<double>(kStart + 750));
  TickAfter(0.25);
  EXPECT_DOUBLE_EQ(TM().GetFrameTime(), static_cast<double>(kStart + 1000 + 90000));

  EXPECT_THROW(TM().SetServerTime(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
  EXPECT_THROW(TM().SetServerTime(std::numeric_limits<double>::infinity()), std::invalid_argument);
  EXPECT_DOUBLE_EQ(TM().GetNowTimeMs(), static_cast<double>(kStart + 1000 + 90000));
}

TEST_F(TimeManagerTest, RealTimeIsReadInSinglePrecision) {
  // 1234.5678 s is not exact in single precision, nor is its product with 1000.
  engine::Time::AdvanceManual(1234.5678);
  EXPECT_EQ(TM().GetVexaTime(), 1234567.75);
}

TEST(TimeDoubleData, CompareTo) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    int expected;
  } cases[] = {{2, 1, 1}, {1, 1, 0}, {1, 2, -1}, {nan, 1, -1}, {1, nan, -1}, {nan, nan, -1}, {-0.0, 0.0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TimeDoubleData(c.a).CompareTo(TimeDoubleData(c.b)), c.expected) << c.a << " vs " << c.b;
  }
}

// ---------------------------------------------------------------- when one-shot timers complete

TEST_F(TimeManagerTest, ARegistrationMadeDuringATickWaitsForTheNextTick) {
  int late = 0;
  // Once merged, the inner countdown is long overdue; it must still wait for the next tick.
  TM().SetCountDown(0, [&] { TM().SetCountDown(-5, Count(late)); });
  Frame(0.25f);
  EXPECT_EQ(late, 0);
  TimeManager::Tick();  // no time passes
  EXPECT_EQ(late, 1);
}

TEST_F(TimeManagerTest, AZeroCountdownCompletesAtTheFirstLaterFrameTime) {
  Frame(0.25f);
  int done = 0;
  TM().SetCountDown(0, Count(done));
  TimeManager::Tick();  // clocks stand still: the frame time equals the deadline
  EXPECT_EQ(done, 0);
  TickAfter(0.001);
  EXPECT_EQ(done, 1);
  Frame(1.0f);
  EXPECT_EQ(done, 1);  // one-shot
}

TEST_F(TimeManagerTest, CountdownsCountFromTheFrameTimeOfTheirRegistration) {
  Frame(0.25f);  // frame time kStart + 250
  engine::Time::AdvanceManual(0.8);
  int done = 0, doneMs = 0;
  TM().SetCountDown(1, Count(done));        // due after kStart + 1250, not kStart + 2050
  TM().SetCountDownMs(1000, Count(doneMs));  // the same in milliseconds
  TickAfter(0.201);                          // frame time kStart + 1251
  EXPECT_EQ(done, 1);
  EXPECT_EQ(doneMs, 1);
}

TEST_F(TimeManagerTest, ADeadlineCompletesOnlyWhenTheFrameTimeIsPastIt) {
  Frame(0.25f);
  int exact = 0, zero = 0, pastSeconds = 0, future = 0;
  TM().SetDeadLineMs(static_cast<double>(kStart + 500), Count(exact));
  TM().SetDeadLineMs(0, Count(zero));
  TM().SetDeadLine(static_cast<double>(kStart - 10000) / 1000, Count(pastSeconds));
  TM().SetDeadLine(static_cast<double>(kStart + 3000) / 1000, Count(future));
  Frame(0.25f);  // frame time kStart + 500
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(zero, 1);         // in the past: completes at the tick that merges it
  EXPECT_EQ(pastSeconds, 1);
  TickAfter(0.001);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(future, 0);
  TickAfter(2.5);
  EXPECT_EQ(future, 1);
}

TEST_F(TimeManagerTest, RemovalsSkipTimersInTheSameTickAndBeforeTheirMerge) {
  int a = 0, b = 0, c = 0, d = 0;
  std::vector<int32_t> bEvery, cEvery;
  std::string idB;
  TM().SetCountDown(0, [&] {
    ++a;
    TM().RemoveTime(idB);  // b is due in this very pass
  });
  idB = TM().SetCountDown(0, Count(b), Record(bEvery));
  std::string idC = TM().SetCountDown(0, Count(c), Record(cEvery));
  TM().RemoveTime(idC);  // removed before it was ever merged
  std::string idD = TM().SetCountDown(0, Count(d));
  for (const std::string& other : {std::string("-1"), std::string("12345"), "0" + idD, " " + idD, idD + ".0", std::string()}) {
    TM().RemoveTime(other);  // none of these names a timer
  }
  Frame(1.0f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, 1);
  for (int i = 0; i < 3; ++i) Frame(1.0f);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_TRUE(bEvery.empty());
  EXPECT_TRUE(cEvery.empty());
}

TEST_F(TimeManagerTest, ARemovedRepeatingTimerStopsAndLaterHandlersOfThePassSkipIt) {
  std::vector<int32_t> first, second;
  std::string idSecond;
  std::string idFirst = TM().SetEverySecond([&](int32_t v) {
    first.push_back(v);
    if (first.size() == 2) TM().RemoveTime(idSecond);
  });
  idSecond = TM().SetEverySecond(Record(second));
  Frame(1.0f);
  Frame(1.0f);  // first removes second before second's turn in this pass
  Frame(1.0f);
  TM().RemoveTime(idFirst);
  Frame(1.0f);
  Frame(1.0f);
  EXPECT_EQ(first, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(second, (std::vector<int32_t>{0}));
}

TEST_F(TimeManagerTest, DueTimersCompleteInTheOrderTheyWereRegistered) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) TM().SetCountDownMs(5 - i, [&order, i] { order.push_back(i); });
  Frame(1.0f);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// ---------------------------------------------------------------- every handlers and beats

TEST_F(TimeManagerTest, TheEveryHandlerOfAOneShotNeverRunsInItsCompletionTick) {
  int done = 0;
  std::vector<int32_t> left;
  TM().SetCountDown(2, Count(done), Record(left));
  Frame(1.0f);  // seconds pass: 1 s left
  Frame(1.0f);  // frame time equals the deadline: not complete, 0 s left
  Frame(1.0f);  // completes; the beat pass finds it gone
  Frame(1.0f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(left, (std::vector<int32_t>{1, 0}));
}

TEST_F(TimeManagerTest, ACountdownsEveryHandlerGetsTheSecondsLeftRoundedHalfToEven) {
  std::vector<int32_t> background;
  TM().SetEverySecond(Record(background));  // keeps the seconds beat going
  for (int i = 0; i < 6; ++i) Frame(0.25f);  // real time 1.5 s; a seconds pass ran at 1.0 s
  ASSERT_EQ(background.size(), 1u);

  int done = 0;
  std::vector<int32_t> left;
  TM().SetCountDown(10, Count(done), Record(left));  // due after kStart + 11500
  int completedAtQuarter = 0;
  for (int q = 7; q <= 60 && !done; ++q) {
    Frame(0.25f);
    if (done) completedAtQuarter = q;
  }
  // Passes at 2 s .. 11 s leave 9.5, 8.5, ... 0.5 s: every half goes to the even neighbour.
  EXPECT_EQ(left, (std::vector<int32_t>{10, 8, 8, 6, 6, 4, 4, 2, 2, 0}));
  EXPECT_EQ(completedAtQuarter, 47);  // 11.75 s: the first frame time past 11.5 s

  // Off the half, the first value is 9 (here the deadline falls after kStart + 13250).
  std::vector<int32_t> left2;
  TM().SetCountDown(1.5, [] {}, Record(left2));  // registered at 11.75 s, due after 13.25 s
  for (int i = 0; i < 3; ++i) Frame(0.25f);       // seconds pass at 12 s
  EXPECT_EQ(left2, (std::vector<int32_t>{1}));    // 1.25 s left
}

TEST_F(TimeManagerTest, EveryHandlersReceiveTheirUnit) {
  // deadLine: whole seconds on the seconds beat; countDownMs: milliseconds on the millisecond beat.
  std::vector<int32_t> seconds, millis;
  TM().SetDeadLineMs(static_cast<double>(kStart + 4600), [] {}, Record(seconds));
  TM().SetCountDownMs(1000, [] {}, Record(millis));
  TickAfter(0.25);
  TickAfter(0.25);
  TickAfter(0.5);   // the frame time reaches the countdown's deadline: 0 ms left, not complete
  TickAfter(0.001);  // completes it; its every handler no longer runs
  EXPECT_EQ(seconds, (std::vector<int32_t>{4}));  // 3.6 s left at the pass at 1 s
  EXPECT_EQ(millis, (std::vector<int32_t>{750, 500, 0}));
}

TEST_F(TimeManagerTest, APeriodOfTwoAndAHalfSecondsRunsOnEveryThirdPass) {
  int passes = 0;
  std::vector<int> runsAtPass;
  TM().SetEverySecond([&](int32_t) { ++passes; });
  TM().SetEverySecondByTime(
      [&](int32_t v) {
        EXPECT_EQ(v, 0);
        runsAtPass.push_back(passes);
      },
      2.5);
  // A steady 0.3 s frame: each seconds pass comes 1.2 s after the previous one.
  for (int i = 0; i < 40; ++i) TickAfter(0.3);
  EXPECT_EQ(passes, 10);
  EXPECT_EQ(runsAtPass, (std::vector<int>{3, 6, 9}));
}

TEST_F(TimeManagerTest, AFirstHandlerAfterAQuietSpellGetsTheWholeElapsedTime) {
  struct Case {
    const char* what;
    std::function<void(TimeManager&)> before;  // what happens before the quiet spell
    double period;
    bool runsAtMerge;
  };
  std::vector<Case> cases = {
      {"a quiet minute after start-up", [](TimeManager&) {}, 5, true},
      {"a quiet minute after the last seconds pass",
       [](TimeManager& m) {
         std::string id = m.SetEverySecond([](int32_t) {});
         for (int i = 0; i < 40; ++i) TickAfter(0.25);  // passes up to 10 s
         m.RemoveTime(id);
       },
       5, true},
      {"1.25 s since the last seconds pass is less than the period",
       [](TimeManager& m) {
         std::string id = m.SetEverySecond([](int32_t) {});
         for (int i = 0; i < 240; ++i) TickAfter(0.25);  // passes up to 60 s
         m.RemoveTime(id);
       },
       5, false},
      {"the first server time resets the base",
       [](TimeManager& m) {
         std::string id = m.SetEverySecond([](int32_t) {});
         for (int i = 0; i < 240; ++i) TickAfter(0.25);
         m.RemoveTime(id);
         m.SetServerTime(m.GetSysTime());
       },
       5, true},
  };
  for (const Case& c : cases) {
    TimeManager::DisposeClass();
    engine::Engine::ResetForTests();
    c.before(TM());
    // Quiet spell: the clocks run on with nothing on the seconds beat (up to 60 s of real time).
    while (TM().GetVexaTime() < 60000) TickAfter(0.25);
    int runs = 0;
    TM().SetEverySecondByTime([&](int32_t) { ++runs; }, c.period);
    TickAfter(1.25);  // merges it; a seconds pass runs in this tick
    EXPECT_EQ(runs, c.runsAtMerge ? 1 : 0) << c.what;
  }
}

TEST_F(TimeManagerTest, AMillisecondHandlerRunsOnceAMillisecondHasAccumulated) {
  int runs = 0;
  TM().SetEveryMs([&](int32_t) { ++runs; });
  const double part = 1.0 / 1024;  // 0.9765625 ms, exact in single precision
  TickAfter(part);
  EXPECT_EQ(runs, 0);
  TimeManager::Tick();  // no time passes: no pass at all
  EXPECT_EQ(runs, 0);
  TickAfter(part);  // 1.953125 ms accumulated
  EXPECT_EQ(runs, 1);
  TickAfter(part);
  EXPECT_EQ(runs, 1);
  // At an ordinary frame rate it runs every frame.
  for (int i = 0; i < 30; ++i) Frame(1.0f / 60);
  EXPECT_EQ(runs, 31);
}

TEST_F(TimeManagerTest, AMinuteHandlerRunsOnTheMinuteBeat) {
  std::vector<int32_t> runs;
  TM().SetEveryMinute(Record(runs));
  int twoMinutes = 0;
  TM().SetEveryMinuteByTime([&](int32_t) { ++twoMinutes; }, 2);
  for (int i = 0; i < 59; ++i) Frame(1.0f);
  EXPECT_TRUE(runs.empty());
  Frame(1.0f);  // 60 s
  EXPECT_EQ(runs, (std::vector<int32_t>{0}));
  for (int i = 0; i < 180; ++i) Frame(1.0f);  // 240 s
  EXPECT_EQ(runs.size(), 4u);
  EXPECT_EQ(twoMinutes, 2);
}

TEST_F(TimeManagerTest, APeriodOfZeroOrLessRunsOnEveryPassOfItsBeat) {
  struct Case {
    const char* what;
    std::function<std::string(TimeManager&, std::function<void(int32_t)>)> add;
    double step;  // seconds per tick; each tick makes one pass of the beat
  };
  std::vector<Case> cases = {
      {"ms, 0", [](TimeManager& m, auto h) { return m.SetEveryMsByTime(h, 0); }, 1.0 / 4096},
      {"ms, -1", [](TimeManager& m, auto h) { return m.SetEveryMsByTime(h, -1); }, 1.0 / 4096},
      {"seconds, 0", [](TimeManager& m, auto h) { return m.SetEverySecondByTime(h, 0); }, 1},
      {"seconds, -3", [](TimeManager& m, auto h) { return m.SetEverySecondByTime(h, -3); }, 1},
      {"minutes, 0", [](TimeManager& m, auto h) { return m.SetEveryMinuteByTime(h, 0); }, 60},
  };
  for (const Case& c : cases) {
    TimeManager::DisposeClass();
    engine::Engine::ResetForTests();
    int runs = 0;
    c.add(TM(), [&](int32_t) { ++runs; });
    for (int i = 0; i < 5; ++i) TickAfter(c.step);
    TimeManager::Tick();  // no time passes: no pass, even for a period of 0
    EXPECT_EQ(runs, 5) << c.what;
  }
  // For contrast: a 1 ms period with quarter-millisecond frames needs five passes.
  TimeManager::DisposeClass();
  engine::Engine::ResetForTests();
  int runs = 0;
  TM().SetEveryMs([&](int32_t) { ++runs; });
  for (int i = 0; i < 8; ++i) TickAfter(1.0 / 4096);
  EXPECT_EQ(runs, 1);  // at the fifth pass (1.22 ms); three more bring 0.73 ms
}

TEST_F(TimeManagerTest, AServerTimeAnHourAheadCompletesShorterCountdownsAtTheNextTick) {
  int thirty = 0, fiftyNine = 0, sixtyOne = 0;
  std::vector<int32_t> left;
  TM().SetCountDown(30 * 60, Count(thirty));
  TM().SetCountDown(59 * 60, Count(fiftyNine));
  TM().SetCountDown(61 * 60, Count(sixtyOne), Record(left));
  Frame(1.0f);
  TM().SetServerTime(TM().GetSysTime() + 3600000);
  EXPECT_EQ(thirty + fiftyNine, 0);
  Frame(1.0f);
  EXPECT_EQ(thirty, 1);
  EXPECT_EQ(fiftyNine, 1);
  EXPECT_EQ(sixtyOne, 0);
  // The hour-long jump shows in the seconds left: 61 min - 1 h - 2 s = 58 s.
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.back(), 58);
  for (int i = 0; i < 58; ++i) Frame(1.0f);
  EXPECT_EQ(sixtyOne, 0);
  Frame(1.0f);
  EXPECT_EQ(sixtyOne, 1);
}

// ---------------------------------------------------------------- failures and handlers that reset

TEST_F(TimeManagerTest, AFailingCompletionIsLoggedAndTheOthersStillComplete) {
  Console::Capture cap;
  int before = 0, after = 0, failing = 0;
  TM().SetCountDown(0, Count(before));
  TM().SetCountDown(0, [&] {
    ++failing;
    throw std::runtime_error("countdown broke");
  });
  TM().SetCountDown(0, [] { throw 42; });
  TM().SetCountDown(0, Count(after));
  Frame(1.0f);
  Frame(1.0f);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(failing, 1);  // counted as completed and removed
  EXPECT_EQ(cap.lines(), (std::vector<engine::ConsoleLine>{{LogType::Error, "countdown broke"},
                                                           {LogType::Error, "Unknown exception"}}));
}

TEST_F(TimeManagerTest, AFailingEveryHandlerIsLoggedAndItsAccumulationRestarts) {
  Console::Capture cap;
  int failing = 0, other = 0;
  TM().SetEverySecondByTime(
      [&](int32_t) {
        ++failing;
        throw std::runtime_error("every broke");
      },
      2);
  TM().SetEverySecond([&](int32_t) { ++other; });
  for (int i = 0; i < 6; ++i) Frame(1.0f);
  EXPECT_EQ(failing, 3);  // passes 2, 4 and 6: the failure did not keep the accumulation
  EXPECT_EQ(other, 6);
  EXPECT_EQ(cap.texts(LogType::Error), (std::vector<std::string>(3, "every broke")));
}

TEST_F(TimeManagerTest, ClearInsideACompletionEndsThatPassButKeepsNewTimers) {
  int b = 0, c = 0, fresh = 0;
  std::string freshId;
  TM().SetCountDown(0, [&] {
    TM().Clear();
    freshId = TM().SetCountDown(0, Count(fresh));  // id "1" again, like the timer running now
  });
  TM().SetCountDown(0, Count(b));
  TM().SetCountDown(0, Count(c));
  Frame(1.0f);
  EXPECT_EQ(b + c, 0);  // the rest of the pass finds no deadlines
  EXPECT_EQ(freshId, "1");
  Frame(1.0f);
  EXPECT_EQ(fresh, 1);
  for (int i = 0; i < 3; ++i) Frame(1.0f);
  EXPECT_EQ(b + c, 0);
  EXPECT_EQ(fresh, 1);
}

TEST_F(TimeManagerTest, ClearInsideABeatHandlerLetsThatPassFinishItsWalk) {
  int first = 0, second = 0;
  TM().SetEverySecond([&](int32_t) {
    ++first;
    TM().Clear();
  });
  TM().SetEverySecond([&](int32_t) { ++second; });
  Frame(1.0f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);  // the walk keeps the entries it started with
  Frame(1.0f);
  Frame(1.0f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(TimeManagerTest, DisposeClassInsideAHandlerLetsTheTickFinish) {
  int b = 0, every = 0, next = 0;
  TM().SetCountDown(0, [&] {
    TimeManager::DisposeClass();
    TimeManager::Instance().SetCountDown(0, Count(next));  // lands in the new singleton
  });
  TM().SetCountDown(0, Count(b));
  TM().SetEverySecond([&](int32_t) { ++every; });
  Frame(1.0f);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(every, 0);  // the disposed service was cleared before its beat passes
  Frame(1.0f);
  EXPECT_EQ(next, 1);
  EXPECT_EQ(b + every, 0);
}

TEST_F(TimeManagerTest, ATickFromInsideATickIsRefusedAndLogged) {
  Console::Capture cap;
  int after = 0;
  TM().SetCountDown(0, [] { TimeManager::Tick(); });
  TM().SetCountDown(0, Count(after));
  Frame(1.0f);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(cap.texts(LogType::Error),
            (std::vector<std::string>{"TimeManager.Tick was called from inside a tick of the same service"}));
}

// ---------------------------------------------------------------- large tables

TEST_F(TimeManagerTest, AHundredThousandTimersMergeRemoveAndComplete) {
  constexpr int kCount = 100000;
  std::vector<std::string> ids;
  ids.reserve(kCount);
  int completed = 0, repeating = 0;
  std::vector<char> done(kCount, 0);
  for (int i = 0; i < kCount; ++i) {
    ids.push_back(TM().SetCountDown(1.5, [&, i] {
      ++completed;
      done[i] = 1;
    }));
  }
  for (int i = 0; i < kCount; ++i) TM().SetEveryMs([&](int32_t) { ++repeating; });
  Frame(1.0f);  // merge all
  EXPECT_EQ(repeating, kCount);
  for (int i = 0; i < kCount; i += 2) TM().RemoveTime(ids[i]);
  Frame(1.0f);  // removals applied, then the odd ones complete
  EXPECT_EQ(completed, kCount / 2);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(done[i], i % 2) << i;
  EXPECT_EQ(repeating, 2 * kCount);
  // New timers after the mass removal still run in registration order.
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) TM().SetCountDown(0, [&order, i] { order.push_back(i); });
  Frame(1.0f);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// ---------------------------------------------------------------- dates

// Sets TZ and LC_ALL for one test and puts them back afterwards.
class ScopedZone {
 public:
  ScopedZone(const char* tz) : tz_(Get("TZ")), lc_(Get("LC_ALL")) {
    setenv("TZ", tz, 1);
    setenv("LC_ALL", "C", 1);
    tzset();
  }
  ~ScopedZone() {
    Put("TZ", tz_);
    Put("LC_ALL", lc_);
    tzset();
  }

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void Put(const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1);
    else unsetenv(name);
  }
  std::optional<std::string> tz_, lc_;
};

constexpr const char* kWest = "XST5";                       // five hours west of Greenwich
constexpr const char* kCentral = "CET-1CEST,M3.5.0,M10.5.0/3";  // with summer time

TEST_F(TimeManagerTest, GetAddTimeGivesTheShortDateWithTheOffsetOf1970) {
  struct Case {
    const char* zone;
    const char* stamp;
    const char* date;
  } cases[] = {
      {"UTC0", "0", "01/01/70"},
      {kWest, "0", "12/31/69"},  // the previous day west of Greenwich
      {"XST-9", "0", "01/01/70"},
      {kWest, " 18000", "01/01/70"},
      // 2020-07-01 22:30 UTC is 00:30 on July 2 in summer time, but 1970's offset (+1 h) applies.
      {kCentral, "1593642600", "07/01/20"},
      {kCentral, "-86400", "12/31/69"},
      {"UTC0", "", "01/01/70"},  // the appended zeros alone read as 0
  };
  for (const Case& c : cases) {
    ScopedZone zone(c.zone);
    EXPECT_EQ(TM().GetAddTime(c.stamp), c.date) << c.zone << " " << c.stamp;
  }
  ScopedZone zone("UTC0");
  for (const char* bad : {"abc", "1.5", "12 ", "--1", "0x1"}) {
    EXPECT_THROW(TM().GetAddTime(bad), std::invalid_argument) << '"' << bad << '"';
  }
  EXPECT_THROW(TM().GetAddTime("99999999999999"), std::out_of_range);  // 100-ns units overflow
  EXPECT_THROW(TM().GetAddTime("900000000000"), std::out_of_range);    // past the year 9999
}

TEST_F(TimeManagerTest, TimeStampsAndLocalDatesConvertBothWays) {
  using namespace std::chrono;
  {
    ScopedZone zone(kWest);
    TimeManager::LocalDateTime localEpoch{milliseconds{250}};
    EXPECT_EQ(TimeManager::GetTimeStamp(localEpoch), 5 * 3600000 + 250);
    EXPECT_EQ(TimeManager::GetTimeStamp(TimeManager::UtcDateTime{milliseconds{250}}), 250);
    EXPECT_EQ(TimeManager::TimeStampToDateTime(5 * 3600000 + 250.9), localEpoch);  // truncated
    // Truncation goes toward zero: -1.5 ms is -1 ms, 18:59:59.999 the evening before.
    EXPECT_EQ(TimeManager::TimeStampToDateTime(-1.5), TimeManager::LocalDateTime{milliseconds{-5 * 3600000 - 1}});
  }
  {
    ScopedZone zone(kCentral);
    // Noon of 2020-07-01 in summer time is 10:00 UTC; in winter, 11:00 UTC.
    TimeManager::LocalDateTime summer{local_days{2020y / July / 1} + 12h};
    TimeManager::LocalDateTime winter{local_days{2020y / January / 15} + 12h};
    EXPECT_EQ(TimeManager::GetTimeStamp(summer), 1593597600000);
    EXPECT_EQ(TimeManager::GetTimeStamp(winter), 1579086000000);
    EXPECT_EQ(TimeManager::TimeStampToDateTime(1593597600000.0), summer);
    EXPECT_EQ(TimeManager::TimeStampToDateTime(static_cast<double>(TimeManager::GetTimeStamp(winter))), winter);
  }
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e20, -1e20}) {
    EXPECT_THROW(TimeManager::TimeStampToDateTime(bad), std::out_of_range) << bad;
  }
}

}  // namespace
