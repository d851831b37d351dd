// One engine frame stepping N running tweens against a plain loop that computes the same eased
// values over the same loops into an array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tweens.h"

namespace {

// One past InOutBack, so EaseOf cycles through the values 0 to InOutBack; an ease declared after
// that one would not be measured.
constexpr int kEases = static_cast<int>(engine::Ease::InOutBack) + 1;
constexpr float kDt = 0.016f;

engine::Ease EaseOf(int i) { return static_cast<engine::Ease>(i % kEases); }
// Runs from 0.5 to 2.5 seconds in steps of 0.25, so the tweens turn around in different frames: i
// = 10 gives 10 % 9 = 1 and 0.75 s.
float DurationOf(int i) { return 0.5f + static_cast<float>(i % 9) * 0.25f; }

// Endless yoyo float tweens, a hundred per target object, each writing its own array slot.
void BM_TweenFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  const int count = static_cast<int>(state.range(0));
  // Sized once and never grown, because the getters and setters below keep raw pointers to its
  // elements.
  std::vector<float> values(count);
  std::vector<engine::GameObject*> targets;
  for (int i = 0; i < count; ++i) {
    // True at i = 0, so targets.back() is valid from the first tween on; 10,000 tweens make 100
    // targets.
    if (i % 100 == 0) targets.push_back(engine::GameObject::Create("t"));
    float* slot = &values[i];
    engine::Tweens::To(
        targets.back(), [slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f + static_cast<float>(i % 7),
        DurationOf(i))
        .SetEase(EaseOf(i))
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine::Engine::Step(kDt);  // start values read
  for (auto _ : state) {
    engine::Engine::Step(kDt);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
  engine::Engine::ResetForTests();
}

struct PlainTween {
  double position = 0;
  float duration;
  float perSecond;
  float from, to;
  engine::Ease ease;
  bool backward = false;
};

void BM_PlainEaseLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(count);
  std::vector<PlainTween> items;
  for (int i = 0; i < count; ++i) items.push_back({0, DurationOf(i), 1 / DurationOf(i), 0, 1.0f + static_cast<float>(i % 7), EaseOf(i)});
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      PlainTween& p = items[i];
      p.position += kDt;
      // Carries the overshoot into the next leg: with a duration of 0.5, step 32 reaches about
      // 0.512, which becomes 0.012 going backward. One turn per step is enough, since kDt is below
      // the shortest duration.
      if (p.position >= p.duration) {
        p.backward = !p.backward;
        p.position = std::fmod(p.position, static_cast<double>(p.duration));
      }
      const float t = static_cast<float>(p.position) * p.perSecond;
      // The way back mirrors the time, not the eased value, so the same curve is retraced: t =
      // 0.25 backward reads the ease at 0.75.
      const float share = engine::EaseAt(p.ease, p.backward ? 1 - t : t);
      values[i] = p.from + (p.to - p.from) * share;
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_TweenFrame)->Arg(10000);
BENCHMARK(BM_PlainEaseLoop)->Arg(10000);
BENCHMARK_MAIN();
