// The chat box's hot path: appending 1,000 marked-up chat lines to a rich-
// text box (each laid out as it comes, the line limit applied) and one full
// render of the view (or a render after every line); and a full layout of those lines at a new width.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/widgets/rich_text_box.h"

namespace {

constexpr int kLines = 1000;

// A core with an object module (no paint module: text is still drawn onto
// the canvas by the object module's renderer).
struct Engine {
  GameCore core;
  ObjectModule* objects = new ObjectModule();
  Engine() {
    core.LoadModule(objects, true, false);
    objects->SetViewCentre(320, 240);
    objects->SetViewSize(640, 480);
  }
  RichTextBox* MakeBox(std::uint32_t extraStyle = 0) {
    auto* box = new RichTextBox;
    objects->AddObject(box, nullptr);
    box->SetIntSetting(5, 12);
    box->MoveTo(320, 240);
    box->Create(300, 200, RTS_KEEP_IN_VIEW | RTS_BACK_COLOUR | RTS_LINKS | extraStyle, 512);
    return box;
  }
};

std::vector<std::string> ChatLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "<c=%d>玩家%03d<>: 这一把打得真好 nice play #r%d<url=http://x/%d>\r\n", i * 977 % 0xFFFFFF, i,
                  i, i);
    lines.emplace_back(line);
  }
  return lines;
}

void BM_AppendChatLines(benchmark::State& state) {
  const std::vector<std::string> lines = ChatLines();
  Engine engine;
  {
    RichTextBox* check = engine.MakeBox();
    for (const std::string& line : lines) check->AppendText(line.c_str());
    if (check->GetLineCount() < kLines) state.SkipWithError("lines lost");
  }
  for (auto _ : state) {
    state.PauseTiming();
    RichTextBox* box = engine.MakeBox(state.range(0) ? RTS_REDRAW_AT_ONCE : 0);
    state.ResumeTiming();
    for (const std::string& line : lines) box->AppendText(line.c_str());
    box->Render(0);
    benchmark::DoNotOptimize(box->GetElementCount());
    state.PauseTiming();
    engine.objects->RemoveObject(box->GetId());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
// Arg 0: renders merged into one (the chat box); 1: a render after every line.
BENCHMARK(BM_AppendChatLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RelayoutChatLines(benchmark::State& state) {
  const std::vector<std::string> lines = ChatLines();
  Engine engine;
  RichTextBox* box = engine.MakeBox();
  for (const std::string& line : lines) box->AppendText(line.c_str());
  bool narrow = false;
  for (auto _ : state) {
    box->SetBoxSize(narrow ? 300 : 240, 200);
    narrow = !narrow;
    benchmark::DoNotOptimize(box->GetContentHeight());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RelayoutChatLines)->Unit(benchmark::kMillisecond);

}  // namespace
