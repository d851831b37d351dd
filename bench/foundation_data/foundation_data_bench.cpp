// Loads that grow with what the hot-update logic hands over: unlocking the usage log with n waiting
// records, loading a configuration of n rows, and reading JSON nested n deep. Each runs beside a baseline doing the same
// unavoidable work in one go, so the ratio stays flat when the cost per record (or row) does.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/data_manager.h"
#include "foundation/json_text.h"

namespace {

using K = DATALOG_MSM_FOR_CORE;

// Records go to a file address: every POST is a real transfer, but nothing touches the network.
DataLogManagerForCore* FreshLog() {
  DataLogManagerForCore::ResetForTests();
  AppConfig::BUILD_TYPE = "release";
  DataLogManagerForCore* log = DataLogManagerForCore::Ins();
  log->ServerAdress = "file:///dev/null";
  return log;
}

// Lets every transfer started so far end, outside the timed part.
void Drain(benchmark::State& state) {
  state.PauseTiming();
  for (int i = 0; i < 100000 && engine::WebRequest::InFlightCount() > 0; ++i) {
    engine::WebRequest::WaitForActivity(5);
    engine::Engine::Step(0.02f);
  }
  state.ResumeTiming();
}

// Baseline: the same number of event records, sent one by one as the caller asks.
void BM_Baseline_UsageLogSendNow(benchmark::State& state) {
  DataLogManagerForCore* log = FreshLog();
  log->set_IsLock(false);
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) log->SendMsm(K::EVENT, {"app_start"});
    Drain(state);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The records wait while locked; the timed part is the unlock that sends them all.
void BM_UsageLogUnlock(benchmark::State& state) {
  DataLogManagerForCore* log = FreshLog();
  for (auto _ : state) {
    state.PauseTiming();
    log->set_IsLock(true);
    for (int64_t i = 0; i < state.range(0); ++i) log->SendMsm(K::EVENT, {"app_start"});
    state.ResumeTiming();
    log->set_IsLock(false);
    Drain(state);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One table of n rows, each a short array with a small object in it.
std::string ConfigText(int64_t rows) {
  std::string text = "{\"1\": {";
  for (int64_t r = 0; r < rows; ++r) {
    if (r) text += ", ";
    text += "\"" + std::to_string(r) + "\": [" + std::to_string(r) + ", \"name\", {\"w\": 2, \"h\": 3}]";
  }
  return text + "}}";
}

// Baseline: the library's own parse into its plain (sorted) JSON, which keeps no key order.
void BM_Baseline_ParsePlainJson(benchmark::State& state) {
  const std::string text = ConfigText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadOrderedJson(benchmark::State& state) {
  const std::string text = ConfigText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ReadOrderedJson(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Objects nested `depth` deep, each with members after the one it holds, around one array of
// 100000 numbers: the size hardly grows with the depth, and the cost must not either.
std::string NestedText(int64_t depth) {
  std::string text;
  for (int64_t i = 0; i < depth; ++i) text += "{\"a\": ";
  text += "[0";
  for (int i = 1; i < 100000; ++i) text += ", " + std::to_string(i % 10);
  text += "]";
  for (int64_t i = 0; i < depth; ++i) text += ", \"b\": 0, \"c\": 1, \"d\": 2, \"e\": 3}";
  return text;
}

void BM_Baseline_ParsePlainJsonNested(benchmark::State& state) {
  const std::string text = NestedText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

void BM_ReadOrderedJsonNested(benchmark::State& state) {
  const std::string text = NestedText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ReadOrderedJson(text));
}

void BM_UpdateConfig(benchmark::State& state) {
  const std::string text = ConfigText(state.range(0));
  for (auto _ : state) DataManager::Instance().UpdateConfig(text, "{}");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define QV_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_UsageLogSendNow) QV_SIZES;
BENCHMARK(BM_UsageLogUnlock) QV_SIZES;
BENCHMARK(BM_Baseline_ParsePlainJson) QV_SIZES;
BENCHMARK(BM_ReadOrderedJson) QV_SIZES;
BENCHMARK(BM_UpdateConfig) QV_SIZES;
#define QV_DEPTHS ->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ParsePlainJsonNested) QV_DEPTHS;
BENCHMARK(BM_ReadOrderedJsonNested) QV_DEPTHS;

}  // namespace

BENCHMARK_MAIN();
