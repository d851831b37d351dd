// Peak memory of the headless shell showing one screen: the boot canvas with one built-in screen
// (the privacy agreement, the loading view) or a screen of 200 labelled widgets, drawn in software
// at 1920 × 1080 frame after frame. Each benchmark reports the process's peak resident set while it
// ran ("peak_MB", from VmHWM, reset before each run) beside the baseline: the same process before
// anything is built ("bare_MB").
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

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

}  // namespace

BENCHMARK_MAIN();
