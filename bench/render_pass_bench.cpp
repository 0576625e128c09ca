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
#include "table_scene.h"

namespace {

using namespace table_scene;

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
    for (const CardPlace& p : CardPlaces()) Add(p.x, p.y, kCardWidth, kCardHeight, p.layer, p.angle);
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
