// Text is drawn into canvases every time a label changes: the cost per
// character of drawing (two layout passes, one cached glyph blended per
// character) and of measuring (layout only), with the installed font.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/text_renderer.h"

namespace {

// 32 characters: Chinese, Latin and a colour tag, as the table's labels are.
constexpr char kText[] = "<c=255>系统详情 Player01 得分：+120分x2=240分 下局打:";

std::int64_t CharacterCount() {
  std::int64_t count = 0;
  for (const char* p = kText; *p;) {
    if (*p == '<') {
      p = std::strchr(p, '>') + 1;
      continue;
    }
    p += static_cast<unsigned char>(*p) >= 0x81 && p[1] ? 2 : 1;
    ++count;
  }
  return count;
}

TextRendererFont Font(int height) {
  TextRendererFont font;
  font.fontHeight = height;
  font.weight = 400;
  font.wrap = 1;
  font.penAlpha = 255;
  return font;
}

void BM_DrawMarkupText(benchmark::State& state) {
  TextRenderer renderer;
  renderer.Init();
  int height = static_cast<int>(state.range(0));
  renderer.SetFont(Font(height));
  if (!renderer.IsInitialised()) state.SkipWithError("no renderer");
  const int width = 40 * height, surfaceHeight = height + 4;
  std::vector<std::uint32_t> surface(static_cast<std::size_t>(width) * surfaceHeight, 0xFF202020u);
  TextRendererFont font;
  renderer.GetFont(font);
  for (auto _ : state) {
    renderer.SetFont(font);
    renderer.DrawMarkupText(surface.data(), width, surfaceHeight, 0, 2, kText);
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetItemsProcessed(state.iterations() * CharacterCount());
}
BENCHMARK(BM_DrawMarkupText)->Arg(12)->Arg(16)->Arg(24);

void BM_MeasureTextHeight(benchmark::State& state) {
  TextRenderer renderer;
  renderer.Init();
  TextRendererFont font = Font(16);
  renderer.SetFont(font);
  for (auto _ : state) {
    renderer.SetFont(font);
    benchmark::DoNotOptimize(renderer.MeasureTextHeight(200, kText));
  }
  state.SetItemsProcessed(state.iterations() * CharacterCount());
}
BENCHMARK(BM_MeasureTextHeight);

}  // namespace
