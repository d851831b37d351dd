// The boot's own cost: from the launcher's first frame to the sample logic's "Start", on the road
// of the version text file with the agreement accepted earlier, against the same GETs made back to
// back with the engine's HTTP client alone on the same loopback server: on a first start the
// version text file, the package and its signature; with the package stored (verified, not
// fetched) the version text file alone. Both step 1/60 s frames on the manual clock, so the logo's
// 4.1 s cost frames, not waiting; the usage log's posts of the boot go to the same server meanwhile.
//
// Each boot reports its frames, the time of each step ("config_ms" until the version text file is
// in, "logo_ms" for the rest of the logo, "check_ms" for the package check, "load_ms" for the host
// until the logic's start) and, once its baseline has run, "ratio" (boot / baseline) and
// "over_goal_ms": how far the boot is above 1.2 times the baseline plus three frames of the boot
// itself (negative: within the goal).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "bench/boot/boot_road.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/script/app_domain.h"
#include "engine/web/web_request.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

boot_road::AssetServer& Server() {
  static boot_road::AssetServer server;
  return server;
}

const loopback::TempFolder& Data() {
  static loopback::TempFolder data;
  return data;
}

// Mean seconds of one baseline run by its number of GETs, once it has been measured.
std::array<double, 4> baselineSeconds{};

// The boot's first state.range(0) GETs (all three on a first start, the version text file alone
// when the package is stored), each sent when the one before has completed, with frames stepped as
// the boot steps them.
void BM_SameRequestsBackToBack(benchmark::State& state) {
  std::vector<std::string> urls = Server().BootGets();
  urls.resize(static_cast<size_t>(state.range(0)));
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    const auto start = Clock::now();
    for (const std::string& url : urls) {
      auto req = engine::WebRequest::Get(url);
      bool done = false;
      req->Send([&](const std::shared_ptr<engine::WebRequest>&) { done = true; });
      while (!done) {
        boot_road::StepFrame();
        ++frames;
      }
      if (req->result() != engine::WebResult::Success) {
        state.SkipWithError(("the baseline's GET failed: " + url + " " + req->error()).c_str());
        return;
      }
    }
    const double s = Seconds(Clock::now() - start);
    total += s;
    state.SetIterationTime(s);
  }
  engine::Engine::ResetForTests();
  baselineSeconds[urls.size()] = total / static_cast<double>(state.iterations());
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SameRequestsBackToBack)->Arg(3)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// One boot per iteration; state.range(0) says whether the package is already stored (then it is
// verified, not downloaded).
void BM_BootToLogicStart(benchmark::State& state) {
  const bool packageStored = state.range(0) != 0;
  boot_road::LogicStartWatch watch;
  if (packageStored) {
    // A first boot stores the package for the ones measured.
    boot_road::PrepareBoot(Server(), Data().path(), false);
    boot_road::StepUntilLogicStart(watch);
    boot_road::EndBoot();
  }
  Server().TakeGets();
  double total = 0, frameSeconds = 0;
  // Seconds spent in each step: until the configuration is in, until the package check starts (the
  // rest of the logo), the check, and the host's load until the logic's start.
  std::array<double, 4> steps{};
  int frames = 0;
  for (auto _ : state) {
    boot_road::PrepareBoot(Server(), Data().path(), packageStored);
    watch.Rearm();
    const auto start = Clock::now();
    const int n = boot_road::StepUntilLogicStart(watch);
    const double s = Seconds(Clock::now() - start);
    boot_road::EndBoot();
    if (n < 0) {
      state.SkipWithError(("the logic did not start: " + watch.lastError()).c_str());
      return;
    }
    frames += n;
    total += s;
    using boot_road::Mark;
    auto before = start;
    for (Mark m : {Mark::ConfigIn, Mark::CheckStarts, Mark::HostStarts, Mark::LogicStarts}) {
      const auto at = watch.at(m).value_or(before);
      steps[static_cast<size_t>(m)] += Seconds(at - before);
      before = at;
    }
    state.SetIterationTime(s);
  }
  // The boot made exactly the baseline's GETs (without the package's when it was stored).
  std::vector<std::string> expected = Server().BootGets();
  if (packageStored) expected.resize(1);
  const std::vector<std::string> gets = Server().TakeGets();
  const std::string root = Server().root();
  for (size_t i = 0; i < gets.size(); ++i)
    if (root + gets[i] != expected[i % expected.size()] || gets.size() % expected.size() != 0) {
      state.SkipWithError(("the boot made another GET: " + gets[i]).c_str());
      return;
    }
  const double iterations = static_cast<double>(state.iterations());
  const double boot = total / iterations;
  frameSeconds = boot / (frames / iterations);
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["frame_us"] = frameSeconds * 1e6;
  const char* names[] = {"config_ms", "logo_ms", "check_ms", "load_ms"};
  for (size_t i = 0; i < steps.size(); ++i) state.counters[names[i]] = steps[i] / iterations * 1e3;
  if (const double baseline = baselineSeconds[expected.size()]; baseline > 0) {
    state.counters["ratio"] = boot / baseline;
    state.counters["over_goal_ms"] = (boot - (1.2 * baseline + 3 * frameSeconds)) * 1e3;
  }
}
BENCHMARK(BM_BootToLogicStart)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Where the host's part of the boot goes. The host alone: from HotFixManager::Start on the stored
// package (opened, its signature checked, its assembly read) to the logic's start, frames stepped
// as in the boot by a component that calls the host as the launcher does.
class HostDriver : public engine::Component {
 public:
  void Update() override { HotFixManager::Update(); }
};

void BM_HostAloneLoadsTheStoredPackage(benchmark::State& state) {
  boot_road::LogicStartWatch watch;
  // A boot stores the package.
  boot_road::PrepareBoot(Server(), Data().path(), false);
  boot_road::StepUntilLogicStart(watch);
  boot_road::EndBoot();
  for (auto _ : state) {
    HotFixManager::ResetForTests();
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    AppConfig::ResetToDefaults();
    engine::Application::OverridePersistentDataPath(Data().path().string());
    AppConfig::ResouceType = 2;
    AppConfig::AB_PATH_HEAD = (Data().path() / "AssetBundles" / "Android").string();
    AppConfig::APP_SERVER_URL = "";  // the logic connects to no WebSocket service
    engine::GameObject::Create("Launcher")->AddComponent<HostDriver>();
    watch.Rearm();
    const auto start = Clock::now();
    HotFixManager::Start();
    const int frames = boot_road::StepUntilLogicStart(watch);
    state.SetIterationTime(Seconds(Clock::now() - start));
    if (frames < 0) {
      state.SkipWithError(("the logic did not start: " + watch.lastError()).c_str());
      break;
    }
  }
  boot_road::EndBoot();
}
BENCHMARK(BM_HostAloneLoadsTheStoredPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The interpreter alone: a new domain given the shell's types, then the sample logic's chunk
// loaded into it (what the host's loader task does before the registrations of delegate shapes).
void BM_DomainAloneLoadsTheLogic(benchmark::State& state) {
  const std::string chunk =
      loopback::ReadAll(std::string(QV_HOTFIX_OUT) + "/HotFix_Project/StreamingAssets/HotFix_Project.dll");
  boot_road::LogicStartWatch quiet;
  for (auto _ : state) {
    engine::AppDomain domain;
    HotFixManager::RegisterTypes(domain);
    domain.LoadAssembly(chunk);
    benchmark::DoNotOptimize(domain.loaded());
  }
}
BENCHMARK(BM_DomainAloneLoadsTheLogic)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
