// The widgets' hot paths against the least work that does the same, both in one program:
//
//   BM_PlainFocusLoop     500 plain items, one virtual call each asking "am I current?"; the
//                         current one copies its highlight's position and scale to a cursor
//   BM_FocusFrame         one engine frame over 500 focus items (group items and buttons, one of
//                         them current, remote mode, no key down): the per-frame step of the
//                         focus model; its baseline is the plain loop
//   BM_FocusItemsFlagLoop the same 500 focus components, one flag check each: what reading the
//                         items costs without a call per item
//   BM_IdleFrame          one engine frame over 500 components whose Update does nothing: the
//                         engine's share of the focus frame
//   BM_EmptyFrame         one engine frame with no component at all, and
//   BM_CursorFrame        one with only the shared cursor made (its overlay canvas follows the
//                         screen every frame): what the focus frame costs before any item is stepped
//
//   BM_BareQrencode       QRcode_encodeString of a typical text and the scaling loop writing the
//                         512 x 512 pixels of the code
//   BM_QRCodeUtils        QRCodeUtils::GenerateQRImage of the same text, 512 x 512: the applied
//                         texture; its baseline is the bare encoder with its loop
//
// Run with --keep_heap to have the allocator keep what a run gives back (see main).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <qrencode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"
#include "foundation/app_config.h"
#include "widgets/button_base.h"
#include "widgets/qr_code_utils.h"
#include "widgets/ui_select_base.h"

namespace {

constexpr int kItems = 500;
constexpr int kCurrent = kItems / 2;
constexpr int kQrSide = 512;

// A sign-in link as a screen shows it for the phone to scan.
const char* kQrText =
    "https://m.quorvella.com/tv/login?device=QV2024A1B2C3D4&session=7f3e9a1c5b2d4e6f8a0b&ts=1716012345";

// ---- focus ---------------------------------------------------------------------------------------

struct PlainVec {
  float x = 0, y = 0, z = 0;
};

// The equivalent minimal item: a flag saying whether it is current and the highlight it would follow.
struct PlainItem {
  virtual ~PlainItem() = default;
  virtual void Step(PlainVec& cursorPos, PlainVec& cursorScale) = 0;
};
struct PlainFocusItem : PlainItem {
  bool current = false;
  PlainVec highlightPos{1, 2, 0};
  PlainVec highlightScale{1.1f, 1.1f, 1};
  __attribute__((noinline)) void Step(PlainVec& cursorPos, PlainVec& cursorScale) override {
    if (!current) return;
    cursorPos = highlightPos;
    cursorScale = highlightScale;
  }
};

void BM_PlainFocusLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainItem>> items;
  for (int i = 0; i < kItems; ++i) {
    auto item = std::make_unique<PlainFocusItem>();
    item->current = i == kCurrent;
    items.push_back(std::move(item));
  }
  PlainVec cursorPos, cursorScale;
  for (auto _ : state) {
    for (auto& item : items) item->Step(cursorPos, cursorScale);
    benchmark::DoNotOptimize(cursorPos);
    benchmark::DoNotOptimize(cursorScale);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PlainFocusLoop);

// 500 controls under one root, as a long list on a screen builds them: each a UI object with a
// hidden highlight child; every other one a group item, the rest buttons.
std::vector<UISelectInterfacce*> BuildFocusScreen() {
  std::vector<UISelectInterfacce*> items;
  engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
  for (int i = 0; i < kItems; ++i) {
    const std::string name = "Item" + std::to_string(i);
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, root->transform());
    static_cast<engine::RectTransform*>(go->transform())->set_anchoredPosition({0, -90.0f * i});
    engine::GameObject* highlight = engine::GameObject::CreateWith<engine::RectTransform>(name + "_Select", go->transform());
    highlight->transform()->set_localScale({1.1f, 1.1f, 1});
    highlight->SetActive(false);
    UISelectInterfacce* focus = nullptr;
    if (i % 2 == 0) {
      auto* group = go->AddComponent<UISelectBase>();
      engine::GameObject* marker = engine::GameObject::CreateWith<engine::RectTransform>(name + "_Choice", go->transform());
      marker->SetActive(false);
      group->objSelect = marker;
      focus = group;
    } else {
      focus = go->AddComponent<ButtonBase>();
    }
    focus->SelectTrans = highlight->transform();
    if (i == kCurrent) focus->OnSelect(nullptr);
    items.push_back(focus);
  }
  return items;
}

void BM_FocusFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  AppConfig::SYSTEM_PLATFORM = 1;
  BuildFocusScreen();
  engine::Engine::Step(0.016f);  // first runs
  for (auto _ : state) engine::Engine::Step(0.016f);
  state.SetItemsProcessed(state.iterations() * kItems);
  engine::Engine::ResetForTests();
}
BENCHMARK(BM_FocusFrame);

// The same 500 focus components, in the order the frame steps them, with one flag check each: what
// touching the items costs before the focus model does anything with them.
void BM_FocusItemsFlagLoop(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  AppConfig::SYSTEM_PLATFORM = 1;
  const std::vector<UISelectInterfacce*> items = BuildFocusScreen();
  engine::Engine::Step(0.016f);
  for (auto _ : state) {
    int enabled = 0;
    for (UISelectInterfacce* item : items) enabled += item->isActiveAndEnabled();
    benchmark::DoNotOptimize(enabled);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  engine::Engine::ResetForTests();
}
BENCHMARK(BM_FocusItemsFlagLoop);

// The engine's own floor: a frame over 500 components whose Update does nothing.
class Idle : public engine::Component {
 public:
  __attribute__((noinline)) void Update() override { benchmark::ClobberMemory(); }
};

void BM_IdleFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  for (int i = 0; i < kItems; ++i) engine::GameObject::Create("o")->AddComponent<Idle>();
  engine::Engine::Step(0.016f);
  for (auto _ : state) engine::Engine::Step(0.016f);
  state.SetItemsProcessed(state.iterations() * kItems);
  engine::Engine::ResetForTests();
}
BENCHMARK(BM_IdleFrame);

void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  engine::Engine::Step(0.016f);
  for (auto _ : state) engine::Engine::Step(0.016f);
  engine::Engine::ResetForTests();
}
BENCHMARK(BM_EmptyFrame);

// One engine frame with only the shared cursor made (its overlay canvas follows the screen).
void BM_CursorFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  UISelectInterfacce::CursorTrans();
  engine::Engine::Step(0.016f);
  for (auto _ : state) engine::Engine::Step(0.016f);
  engine::Engine::ResetForTests();
}
BENCHMARK(BM_CursorFrame);

// ---- QR code -------------------------------------------------------------------------------------

void BM_BareQrencode(benchmark::State& state) {
  struct Rgba {
    uint8_t r, g, b, a;
  };
  constexpr Rgba kDark{0, 0, 0, 255};
  constexpr Rgba kLight{255, 255, 255, 255};
  int modules = 0;
  for (auto _ : state) {
    QRcode* code = QRcode_encodeString(kQrText, 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code) {
      state.SkipWithError("the text cannot be encoded");
      break;
    }
    modules = code->width;
    // The widget's scaling: whole-pixel squares as large as the side allows, the code in the
    // middle on white, rows from the bottom.
    const int scale = kQrSide / modules;
    const int offset = (kQrSide - modules * scale) / 2;
    std::vector<Rgba> pixels(static_cast<size_t>(kQrSide) * kQrSide, kLight);
    for (int my = 0; my < modules; ++my) {
      for (int mx = 0; mx < modules; ++mx) {
        if (!(code->data[my * modules + mx] & 1)) continue;
        for (int py = 0; py < scale; ++py) {
          const int row = kQrSide - 1 - (offset + my * scale + py);
          Rgba* out = pixels.data() + static_cast<size_t>(row) * kQrSide + offset + mx * scale;
          std::fill(out, out + scale, kDark);
        }
      }
    }
    benchmark::DoNotOptimize(pixels.data());
    QRcode_free(code);
  }
  state.counters["modules"] = modules;
}
BENCHMARK(BM_BareQrencode);

void BM_QRCodeUtils(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_ptr<engine::Texture2D> texture = QRCodeUtils::GenerateQRImage(kQrText, kQrSide, kQrSide);
    if (!texture) {
      state.SkipWithError("no texture");
      break;
    }
    benchmark::DoNotOptimize(texture->appliedData().data());
  }
}
BENCHMARK(BM_QRCodeUtils);

}  // namespace

// With --keep_heap the allocator keeps the memory a run gives back instead of returning it to the
// kernel: a texture made and dropped in a loop then reuses warm pages, as the baseline's smaller
// buffer does anyway, and the figures show the work rather than the page faults of fresh memory.
int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep_heap") == 0) {
      mallopt(M_TRIM_THRESHOLD, 1 << 30);
      mallopt(M_MMAP_THRESHOLD, 32 << 20);
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
