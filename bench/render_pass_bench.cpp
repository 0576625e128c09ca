// The object module's half of a frame at 1280 x 800: a table background and
// 108 card sprites (four hands, the cards on the table, some of them turned
// in flight), with 10% of the view dirty in card-sized areas or all of it.
// One pass collects the display list and hands it to a stand-in paint module
// that frees it, as the real one does after drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/display_list.h"
#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"

namespace {

constexpr std::int32_t kViewWidth = 1280;
constexpr std::int32_t kViewHeight = 800;
constexpr std::int32_t kCardWidth = 71;
constexpr std::int32_t kCardHeight = 96;
constexpr int kCards = 108;

// Counts what reaches it and frees the list.
class ListSink : public EngineModule {
 public:
  bool Init() override { return true; }
  void Shutdown() override {}
  void Update() override {}
  ModuleId GetId() const override { return MODULE_ID_PAINT; }
  const char* GetName() const override { return "PaintModule"; }
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam) override {
    if (message != MODMSG_PAINT_RENDER) return 0;
    auto* list = FromParam<DisplayList>(p1);
    rects += list->rectCount;
    for (const DisplayRecord* r = list->first; r; r = r->next) ++records;
    FreeDisplayList(list);
    return 0;
  }

  std::uint64_t rects = 0;
  std::uint64_t records = 0;
};

struct Table {
  GameCore core;
  ObjectModule* module = new ObjectModule();
  ListSink* sink = new ListSink();

  Table() {
    core.LoadModule(module, true, false);
    core.LoadModule(sink, true, false);
    module->SetViewCentre(kViewWidth / 2, kViewHeight / 2);
    module->SetViewSize(kViewWidth, kViewHeight);
    Add(kViewWidth / 2, kViewHeight / 2, kViewWidth, kViewHeight, 0, 0.0);
    // Four hands of 25 overlapping cards, eight cards on the table.
    for (int i = 0; i < 25; ++i) {
      Add(340 + i * 24, 720, kCardWidth, kCardHeight, 1, 0.0);
      Add(340 + i * 24, 80, kCardWidth, kCardHeight, 1, 0.0);
      Add(90, 130 + i * 22, kCardWidth, kCardHeight, 1, 0.0);
      Add(1190, 130 + i * 22, kCardWidth, kCardHeight, 1, 0.0);
    }
    for (int i = 0; i < kCards - 100; ++i) Add(480 + i * 45, 330 + (i % 2) * 120, kCardWidth, kCardHeight, 2, i % 3 ? 0.0 : 30.0);
    module->ClearDirtyRects();
  }

  void Add(double x, double y, double w, double h, std::uint32_t layer, double angle) {
    ImageInfo image;
    image.width = static_cast<std::int32_t>(w);
    image.height = static_cast<std::int32_t>(h);
    SpriteObject* sprite = module->CreateSprite(image, nullptr);
    sprite->MoveTo(x, y);
    sprite->SetLayer(layer);
    sprite->SetAngle(angle);
    sprite->Show();
    sprite->NotifyChanged();
  }
};

// Card-sized areas on a diagonal: no two share edges, so none merge, and
// fifteen of them make 10% of the view.
std::vector<port::Rect> DirtyAreas(int percent) {
  if (percent >= 100) return {{0, 0, kViewWidth, kViewHeight}};
  const int count = kViewWidth * kViewHeight * percent / 100 / (kCardWidth * kCardHeight);
  std::vector<port::Rect> areas;
  for (int i = 0; i < count; ++i) {
    const std::int32_t left = 40 + i * 80;
    const std::int32_t top = 20 + i * 45;
    areas.push_back({left, top, left + kCardWidth, top + kCardHeight});
  }
  return areas;
}

void BM_CollectDisplayList(benchmark::State& state) {
  Table table;
  const std::vector<port::Rect> areas = DirtyAreas(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const port::Rect& r : areas) table.module->AddDirtyRect(r);
    table.module->RenderPass();
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["rects"] = static_cast<double>(table.sink->rects) / passes;
  state.counters["records"] = static_cast<double>(table.sink->records) / passes;
}
BENCHMARK(BM_CollectDisplayList)->ArgName("dirty%")->Arg(10)->Arg(100);

}  // namespace
