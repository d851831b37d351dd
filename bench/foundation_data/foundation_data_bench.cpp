// Two loads that grow with what the hot-update logic hands over: unlocking the usage log with n
// waiting records, and loading a configuration of n rows. Each runs beside a baseline doing the same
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

}  // namespace

BENCHMARK_MAIN();
