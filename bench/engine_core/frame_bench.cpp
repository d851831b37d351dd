// One engine frame with N driven components against a plain loop of N virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/core.h"

namespace {

// Both sides make a real call per item (no inlining of the body into the loop).
class Tick : public engine::Component {
 public:
  int n = 0;
  __attribute__((noinline)) void Update() override { benchmark::DoNotOptimize(++n); }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainTick : PlainBase {
  int n = 0;
  __attribute__((noinline)) void Update() override { benchmark::DoNotOptimize(++n); }
};

void BM_EngineFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine::GameObject::Create("o")->AddComponent<Tick>();
  engine::Engine::Step(0.016f);  // first runs
  for (auto _ : state) engine::Engine::Step(0.016f);
  state.SetItemsProcessed(state.iterations() * count);
  engine::Engine::ResetForTests();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<PlainBase>> items;
  for (int i = 0; i < count; ++i) items.push_back(std::make_unique<PlainTick>());
  for (auto _ : state) {
    for (auto& p : items) p->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(10000);
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);
BENCHMARK_MAIN();
