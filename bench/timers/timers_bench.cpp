// Cost of one tick of the timer service with 1,000 to 100,000 running timers, per timer, next to a
// plain loop over the same number of std::function calls. The clocks are driven by hand, so every
// tick does the same work.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "foundation/time_manager.h"

namespace {

int64_t sink = 0;

void Fresh() {
  engine::Time::UseManualClock(true);
  TimeManager::DisposeClass();
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  TimeManager::DisposeClass();
}

// Baseline: the handlers alone, called in a plain loop.
void BM_Baseline_FunctionLoop(benchmark::State& state) {
  std::vector<std::function<void(int32_t)>> handlers;
  for (int64_t i = 0; i < state.range(0); ++i) handlers.emplace_back([](int32_t v) { sink += v + 1; });
  for (auto _ : state) {
    for (auto& h : handlers) h(0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Repeating millisecond handlers: every one runs at every tick.
void BM_Tick_EveryMs(benchmark::State& state) {
  Fresh();
  for (int64_t i = 0; i < state.range(0); ++i) TimeManager::Instance().SetEveryMs([](int32_t v) { sink += v + 1; });
  TimeManager::Tick();  // merge
  for (auto _ : state) {
    engine::Time::AdvanceManual(1.0 / 60);
    TimeManager::Tick();
  }
  Finish(state);
}

// Countdowns with a per-second handler, one second per tick: the completion pass walks them all
// (none is due) and the seconds pass runs every handler with the time left.
void BM_Tick_CountdownsWithEverySecond(benchmark::State& state) {
  Fresh();
  for (int64_t i = 0; i < state.range(0); ++i) {
    TimeManager::Instance().SetCountDown(1e9, [] { ++sink; }, [](int32_t v) { sink += v; });
  }
  TimeManager::Tick();
  for (auto _ : state) {
    engine::Time::AdvanceManual(1.0);
    TimeManager::Tick();
  }
  Finish(state);
}

// Registrations removed before their merge: one tick merges and removes them all by id.
void BM_Tick_MergeThenRemove(benchmark::State& state) {
  Fresh();
  std::vector<std::string> ids(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& id : ids) id = TimeManager::Instance().SetCountDown(0, [] { ++sink; });
    for (auto& id : ids) TimeManager::Instance().RemoveTime(id);
    engine::Time::AdvanceManual(1.0 / 60);
    state.ResumeTiming();
    TimeManager::Tick();
  }
  Finish(state);
}

// Countdowns that are all due: one tick merges them, completes them and removes them.
void BM_Tick_CompleteAll(benchmark::State& state) {
  Fresh();
  for (auto _ : state) {
    state.PauseTiming();
    for (int64_t i = 0; i < state.range(0); ++i) TimeManager::Instance().SetCountDown(0, [] { ++sink; });
    engine::Time::AdvanceManual(1.0 / 60);
    state.ResumeTiming();
    TimeManager::Tick();
  }
  Finish(state);
}

#define QV_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Baseline_FunctionLoop) QV_SIZES;
BENCHMARK(BM_Tick_EveryMs) QV_SIZES;
BENCHMARK(BM_Tick_CountdownsWithEverySecond) QV_SIZES;
BENCHMARK(BM_Tick_MergeThenRemove) QV_SIZES;
BENCHMARK(BM_Tick_CompleteAll) QV_SIZES;

}  // namespace

BENCHMARK_MAIN();
