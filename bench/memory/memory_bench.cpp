// Peak memory of the headless shell: booted from the launcher's first frame to the sample logic's
// "Start" (without a Java VM, and last, with the embedded VM running the stand-in Android part), or
// showing one screen: the boot canvas with one built-in screen (the privacy agreement, the loading
// view) or a screen of 200 labelled widgets. Everything is drawn in software at 1920 × 1080 frame
// after frame. Each benchmark reports the process's peak resident set while it ran ("peak_MB", from
// VmHWM, reset before each run) beside the baseline: the same process before anything is built
// ("bare_MB").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/boot/boot_road.h"
#include "engine/android/android.h"
#include "boot/boot_templates.h"
#include "engine/core/core.h"
#include "engine/core/resources.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/snapshot_display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/standalone_input_module.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// A line of /proc/self/status in megabytes ("VmHWM", "VmRSS"); 0 when it cannot be read.
double StatusMegabytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0;
}

// Starts the peak resident set again from the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

const double kBareMegabytes = StatusMegabytes("VmRSS");

GameObject* BootCanvas() {
  GameObject* launcher = GameObject::Create("Launcher");
  GameObject* uiLogo = GameObject::CreateWith<RectTransform>("UI_LOGO", launcher->transform());
  uiLogo->AddComponent<Canvas>();
  auto* scaler = uiLogo->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1920, 1080};
  GameObject* es = GameObject::Create("EventSystem");
  es->AddComponent<EventSystem>();
  es->AddComponent<StandaloneInputModule>();
  return uiLogo;
}

void Run(benchmark::State& state, void (*build)(GameObject* canvas)) {
  Engine::ResetForTests();
  ResetPeak();
  Time::UseManualClock(true);
  Screen::SetResolution(1920, 1080);
  {
    SnapshotDisplay display;
    display.Attach();
    build(BootCanvas());
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    state.counters["peak_MB"] = StatusMegabytes("VmHWM");
    state.counters["bare_MB"] = kBareMegabytes;
    state.counters["triangles"] = static_cast<double>(display.drawer().lastTriangles());
  }
  Engine::ResetForTests();
}

void BM_BareProcess(benchmark::State& state) {
  ResetPeak();
  for (auto _ : state) benchmark::DoNotOptimize(kBareMegabytes);
  state.counters["peak_MB"] = StatusMegabytes("VmHWM");
  state.counters["bare_MB"] = kBareMegabytes;
}
BENCHMARK(BM_BareProcess)->Iterations(1);

// One boot to the logic's start, the first of the process (these run before the screens, so that
// their caches are not counted here). The loopback server is made before the peak is reset.
boot_road::AssetServer& Server() {
  static boot_road::AssetServer server;
  return server;
}

void BootToLogicStart(benchmark::State& state) {
  static loopback::TempFolder data;
  boot_road::LogicStartWatch watch;
  for (auto _ : state) {
    boot_road::PrepareBoot(Server(), data.path(), false);
    ResetPeak();
    {
      SnapshotDisplay display;
      display.Attach();
      watch.Rearm();
      const int frames = boot_road::StepUntilLogicStart(watch);
      state.counters["peak_MB"] = StatusMegabytes("VmHWM");
      state.counters["frames"] = frames;
      if (frames < 0) state.SkipWithError(("the logic did not start: " + watch.lastError()).c_str());
      // 1 when the boot read the Android build configuration (the stand-in's flavour is "tv").
      state.counters["android_config"] = AppConfig::FLAVOR == "tv";
    }
    boot_road::EndBoot();
  }
  state.counters["bare_MB"] = kBareMegabytes;
}

void BM_ShellAtLogicStart(benchmark::State& state) {
  // With a class path the boot would start the VM.
  if (std::getenv("QUORVELLA_JVM_CLASSPATH")) {
    state.SkipWithError("QUORVELLA_JVM_CLASSPATH is set: this case runs without a Java VM");
    return;
  }
  BootToLogicStart(state);
}
BENCHMARK(BM_ShellAtLogicStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PrivacyScreen(benchmark::State& state) {
  Run(state, [](GameObject* canvas) {
    RegisterBootTemplates();
    Instantiate(Resources::Load("UI/PrivacyProtocolView"), canvas->transform());
  });
}
BENCHMARK(BM_PrivacyScreen)->Iterations(120)->Unit(benchmark::kMillisecond);

void BM_LoadingScreen(benchmark::State& state) {
  Run(state, [](GameObject* canvas) {
    RegisterBootTemplates();
    Instantiate(Resources::Load("UI/ViewLoadingWembra"), canvas->transform());
  });
}
BENCHMARK(BM_LoadingScreen)->Iterations(120)->Unit(benchmark::kMillisecond);

// 20 × 10 panels, each with a label in Latin and Chinese text.
void BM_TwoHundredLabelledWidgets(benchmark::State& state) {
  Run(state, [](GameObject* canvas) {
    for (int i = 0; i < 200; ++i) {
      GameObject* cell = boot_ui::Node("Cell" + std::to_string(i), canvas->transform(),
                                       {-912.0f + 96 * (i % 20), 486.0f - 108 * (i / 20)}, {90, 100});
      boot_ui::Panel(cell, {0.2f, 0.3f, 0.5f, 1});
      GameObject* label = boot_ui::Stretched("Text", cell->transform());
      boot_ui::Label(label, "Item " + std::to_string(i) + " 设置", 18 + i % 3 * 6);
    }
  });
}
BENCHMARK(BM_TwoHundredLabelledWidgets)->Iterations(60)->Unit(benchmark::kMillisecond);

// With the embedded VM: a boot in a process of its own (this program again, with the VM's class
// path set), since a VM once started stays in its process and every boot there would start it. In
// that process the VM runs the stand-in Android part, whose build configuration is set to the
// version text road of the boot without the VM, on the same kind of server.
constexpr const char* kJvmCase = "BM_ShellAtLogicStartWithJvm";

void BootWithJvmInThisProcess(benchmark::State& state) {
  const double beforeVm = StatusMegabytes("VmRSS");
  try {
    if (!engine::AndroidJNI::HasVM()) {
      state.SkipWithError("no Java VM could be started");
      return;
    }
    const char* config = "com.velmor.AI.lorvantiquel.BuildConfig";
    engine::AndroidJavaClass recorder("com.velmor.AI.lorvantiquel.testing.Recorder");
    recorder.CallStatic<engine::AndroidJavaObject>("installActivity", std::string("desktop"));
    recorder.CallStatic<void>("setStaticInt", config, "VERSION_CODE", boot_road::kVersionCode);
    recorder.CallStatic<void>("setStaticInt", config, "ASSET_TYPE", 0);
    recorder.CallStatic<void>("setStaticString", config, "APP_LOG_URL", Server().root());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["vm_MB"] = StatusMegabytes("VmRSS") - beforeVm;
  BootToLogicStart(state);
}

// Runs the case in a process of its own and reports what it measured there.
void BootWithJvmInAnotherProcess(benchmark::State& state) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = std::string("QUORVELLA_JVM_CLASSPATH='") + QV_JAVA_CLASSPATH + "' '" + self +
                              "' --benchmark_filter='^" + kJvmCase + "' --benchmark_format=json 2>/dev/null";
  std::string out;
  for (auto _ : state) {
    FILE* child = popen(command.c_str(), "r");
    if (!child) {
      state.SkipWithError("cannot run the case in a process of its own");
      return;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, child)) > 0;) out.append(buf, n);
    pclose(child);
  }
  const auto report = nlohmann::json::parse(out, nullptr, false);
  if (report.is_discarded() || !report.contains("benchmarks") || report["benchmarks"].empty()) {
    state.SkipWithError("the case's own process reported nothing");
    return;
  }
  const auto& result = report["benchmarks"][0];
  if (result.value("error_occurred", false)) {
    state.SkipWithError(result.value("error_message", std::string("failed")).c_str());
    return;
  }
  for (const char* counter : {"peak_MB", "bare_MB", "vm_MB", "frames", "android_config"})
    if (result.contains(counter)) state.counters[counter] = result[counter].get<double>();
}

void BM_ShellAtLogicStartWithJvm(benchmark::State& state) {
  if (std::getenv("QUORVELLA_JVM_CLASSPATH")) BootWithJvmInThisProcess(state);
  else BootWithJvmInAnotherProcess(state);
}
BENCHMARK(BM_ShellAtLogicStartWithJvm)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
