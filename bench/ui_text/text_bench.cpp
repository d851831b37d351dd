// Generating a 200-character Chinese label against a bare FreeType loop over the same characters at
// the same size, both in one program. Each generation has its baseline:
//
//   BM_BareFreeTypeAdvances   FT_Load_Char for every character, adding up advances (measuring only)
//   BM_GenerateLabel          TextGenerator::Populate with the glyphs known (a label regenerated);
//                             its baseline is the measuring loop
//   BM_BareFreeTypeRender     FT_Load_Char with rendering for every character (drawing by hand)
//   BM_GenerateLabelCold      Populate with a fresh font each time: every glyph measured, rendered
//                             and packed into the atlas (the first time a label is shown); its
//                             baseline is the rendering loop
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "engine/core/utf8.h"
#include "engine/ui/text/text_generator.h"

namespace {

constexpr int kPixelSize = 24;
const char* kChinese = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// 200 characters of running Chinese text with punctuation, as a notice or an agreement shows it.
std::string Label() {
  const std::u32string pattern = U"欢迎使用本应用，请在开始游戏之前仔细阅读并同意用户协议与隐私政策。我们将严格保护您的个人信息安全！";
  std::string out;
  for (size_t i = 0; i < 200; ++i) engine::AppendUtf8(out, pattern[i % pattern.size()]);
  return out;
}

std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t n = engine::DecodeUtf8(s, i, cp);
    out += cp;
    i += n ? n : 1;
  }
  return out;
}

engine::TextGenerationSettings LabelSettings(std::shared_ptr<engine::Font> font) {
  engine::TextGenerationSettings s;
  s.font = std::move(font);
  s.fontSize = kPixelSize;
  s.generationExtents = {600, 400};
  s.textAnchor = engine::TextAnchor::MiddleCenter;
  return s;
}

// Loads every character of the label with the given flags, adding up the advances.
void BareFreeTypeLoop(benchmark::State& state, FT_Int32 flags) {
  FT_Library lib;
  FT_Face face;
  FT_Init_FreeType(&lib);
  if (FT_New_Face(lib, kChinese, 0, &face) != 0) {
    state.SkipWithError("no Chinese font");
    FT_Done_FreeType(lib);
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  const std::u32string text = Decode(Label());
  for (auto _ : state) {
    long width = 0;
    for (char32_t c : text) {
      FT_Load_Char(face, c, flags);
      width += face->glyph->advance.x;
    }
    benchmark::DoNotOptimize(width);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

void BM_BareFreeTypeAdvances(benchmark::State& state) { BareFreeTypeLoop(state, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP); }
BENCHMARK(BM_BareFreeTypeAdvances);

void BM_GenerateLabel(benchmark::State& state) {
  const std::string label = Label();
  const auto settings = LabelSettings(engine::Font::CreateDefault());
  engine::TextGenerator gen;
  for (auto _ : state) {
    gen.Invalidate();  // lay out again each time, as after a change of the text
    gen.Populate(label, settings);
    benchmark::DoNotOptimize(gen.verts().data());
  }
  state.counters["visible"] = gen.characterCountVisible();
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_GenerateLabel);

void BM_BareFreeTypeRender(benchmark::State& state) {
  BareFreeTypeLoop(state, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER);
}
BENCHMARK(BM_BareFreeTypeRender);

void BM_GenerateLabelCold(benchmark::State& state) {
  const std::string label = Label();
  for (auto _ : state) {
    state.PauseTiming();
    auto settings = LabelSettings(engine::Font::CreateDefault());
    engine::TextGenerator gen;
    state.ResumeTiming();
    gen.Populate(label, settings);
    benchmark::DoNotOptimize(gen.verts().data());
    state.PauseTiming();
    settings.font.reset();  // closing the faces is not part of the generation
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_GenerateLabelCold);

}  // namespace

BENCHMARK_MAIN();
