// Text is drawn every frame: a cached cell must cost a look-up, and a cell
// drawn anew (first use, or after the cache starts over) one FreeType glyph.
#include <benchmark/benchmark.h>

#include "port/glyphs.h"

namespace {

port::GlyphStyle Style(int height) { return port::GlyphStyle{"宋体", height, 400, false, false}; }

void BM_GlyphCached(benchmark::State& state) {
  port::GlyphFont font(port::SystemGlyphRasterizer());
  font.Select(Style(static_cast<int>(state.range(0))));
  const char* text = "国";
  for (auto _ : state) benchmark::DoNotOptimize(font.Render(text, 2).coverage.data());
}
BENCHMARK(BM_GlyphCached)->Arg(16);

void BM_GlyphDrawn(benchmark::State& state) {
  port::GlyphRasterizer& rasterizer = port::SystemGlyphRasterizer();
  port::GlyphStyle style = Style(static_cast<int>(state.range(0)));
  std::string error;
  if (!rasterizer.LoadFace(style, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  port::GlyphCell cell;
  for (auto _ : state) {
    cell.Reset(style.height, style.height);
    rasterizer.DrawGlyph(style, U'\u56FD', cell);
    benchmark::DoNotOptimize(cell.coverage.data());
  }
}
BENCHMARK(BM_GlyphDrawn)->Arg(12)->Arg(16)->Arg(32);

}  // namespace
