// Whole frames at 1280 x 800: a table background, 108 card sprites with
// per-pixel alpha (four hands of 25 and eight cards on the table, every
// third of those turned by 30 degrees) and 20 canvases with a border and
// text, drawn by the paint back end into a screen in memory.
//
//   BM_RenderPass      the object module's render pass and the paint
//                      module's frame together, with 10% of the view dirty
//                      in card-sized areas, or all of it
//   BM_RenderFrame     the paint module's frame alone, from a display list
//                      recorded once: the full view, or one card's area
//   BM_FrameMemcpy     one memcpy of a whole 1280 x 800 frame: the physical
//                      limit a full frame is measured against
//   BM_ScreenPack      a whole frame converted for a 24- or 16-bit screen
//
// The presenter copies the presented rectangles into a screen buffer, as
// the window surface copy does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/display_list.h"
#include "engine/core/game_core.h"
#include "engine/core/memory_pool.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/media/gdi_paint_module.h"
#include "engine/media/resource_module.h"
#include "engine/media/screen_format.h"
#include "port/glyphs.h"
#include "port/presenter.h"
#include "table_scene.h"

namespace {

using namespace table_scene;

constexpr int kCanvases = 20;

// Copies each rectangle into a 32-bit screen of the frame's size.
class ScreenCopy : public port::Presenter {
 public:
  std::int32_t ScreenDepth() const override { return 32; }
  void Present(const port::PresentFrame& frame, const port::Rect* rects, std::size_t count) override {
    screen_.resize(static_cast<std::size_t>(frame.width) * frame.height);
    const auto* source = static_cast<const std::uint32_t*>(frame.pixels);
    for (std::size_t i = 0; i < count; ++i) {
      const port::Rect& r = rects[i];
      for (std::int32_t y = r.top; y < r.bottom; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * frame.width + r.left;
        std::memcpy(screen_.data() + offset, source + offset, static_cast<std::size_t>(r.right - r.left) * 4);
      }
      pixels += static_cast<std::uint64_t>(r.right - r.left) * (r.bottom - r.top);
    }
  }
  std::uint64_t pixels = 0;

 private:
  std::vector<std::uint32_t> screen_;
};

// A 32-bit image owned by the scene.
struct Image {
  Image(std::int32_t w, std::int32_t h, bool cardAlpha) {
    desc.id = 5;
    desc.width = static_cast<std::uint16_t>(w);
    desc.height = static_cast<std::uint16_t>(h);
    desc.byteSize = static_cast<std::uint32_t>(w * h * 4);
    desc.pixels = static_cast<std::uint8_t*>(std::malloc(desc.byteSize));
    desc.colorKey = IMAGE_DEFAULT_COLOR_KEY;
    desc.frameCount = 1;
    desc.framesPerRow = 1;
    desc.flags = cardAlpha ? IMAGE_ALPHA : 0;
    auto* p = reinterpret_cast<std::uint32_t*>(desc.pixels);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) {
        // Rounded corners of radius 6 on the cards.
        const double cx = x < 6 ? 6 : (x >= w - 6 ? w - 6 : x + 0.5);
        const double cy = y < 6 ? 6 : (y >= h - 6 ? h - 6 : y + 0.5);
        const bool inside = !cardAlpha || std::hypot(x + 0.5 - cx, y + 0.5 - cy) < 6.0;
        p[y * w + x] = (inside ? 0xFF000000u : 0u) | static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFFFFFF);
      }
  }
  ~Image() { ImageDesc::Free(&desc); }
  ImageInfo Header() {
    ImageInfo info;
    info.imageId = desc.id;
    info.desc = &desc;
    info.width = desc.width;
    info.height = desc.height;
    info.tint = IMAGE_DEFAULT_COLOR_KEY;
    return info;
  }
  ImageDesc desc;
};

struct Table {
  port::FakeGlyphRasterizer glyphs;
  port::ScopedGlyphRasterizer glyphScope{glyphs};
  Image background{kViewWidth, kViewHeight, false};
  Image card{kCardWidth, kCardHeight, true};
  ScreenCopy screen;
  GameCore core;
  ObjectModule* objects = new ObjectModule();
  GdiPaintModule* paint = new GdiPaintModule(&screen);

  Table() {
    core.LoadModule(new ResourceModule(), true, false);
    core.LoadModule(objects, true, false);
    core.LoadModule(paint, true, false);
    objects->SetViewCentre(kViewWidth / 2, kViewHeight / 2);
    objects->SetViewSize(kViewWidth, kViewHeight);
    paint->Resize(kViewWidth, kViewHeight);
    AddSprite(background, kViewWidth / 2, kViewHeight / 2, 0, 0.0);
    for (const CardPlace& p : CardPlaces()) AddSprite(card, p.x, p.y, p.layer, p.angle);
    // Name plates and score boxes.
    for (int i = 0; i < kCanvases; ++i) {
      CanvasObject* canvas = objects->CreateCanvas(120, 40, 0x303030, nullptr);
      canvas->DrawBorder(0xC0C0C0, 2);
      canvas->SetFont(16, 400, "");
      canvas->SetPenColor(0xFFFFFF, 1.0);
      canvas->DrawText(6, 12, "Player 1234");
      canvas->MoveTo(200 + (i % 5) * 220, 200 + (i / 5) * 120);
      canvas->SetLayer(3);
      canvas->Show();
      canvas->NotifyChanged();
    }
    objects->RedrawAll();
  }
  ~Table() { core.UnloadAll(); }

  void AddSprite(Image& image, double x, double y, std::uint32_t layer, double angle) {
    SpriteObject* sprite = objects->CreateSprite(image.Header(), nullptr);
    sprite->MoveTo(x, y);
    sprite->SetLayer(layer);
    sprite->SetAngle(angle);
    sprite->Show();
    sprite->NotifyChanged();
  }
};

void BM_RenderPass(benchmark::State& state) {
  Table table;
  const std::vector<port::Rect> areas = DirtyAreas(static_cast<int>(state.range(0)));
  table.screen.pixels = 0;
  for (auto _ : state) {
    for (const port::Rect& r : areas) table.objects->AddDirtyRect(r);
    table.objects->RenderPass();
  }
  state.counters["presented_px"] = static_cast<double>(table.screen.pixels) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderPass)->ArgName("dirty%")->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// arg 0: the whole view; 1: the area of one turned card on the table.
void BM_RenderFrame(benchmark::State& state) {
  Table table;
  // The same scene's list, recorded by a stand-in that takes the paint
  // module's place for one pass.
  table.core.UnloadModule(MODULE_ID_PAINT);
  auto* recorder = new ListSink;
  recorder->keep = true;
  table.core.LoadModule(recorder, true, false);
  if (state.range(0) == 0)
    table.objects->AddDirtyRect({0, 0, kViewWidth, kViewHeight});
  else
    table.objects->AddDirtyRect({480 - 60, 330 - 60, 480 + 60, 330 + 60});  // the turned card's area
  table.objects->RenderPass();
  const std::vector<port::Rect> rects = recorder->last.rects;
  const std::vector<DisplayRecord> records = recorder->last.records;
  const std::int32_t centreX = recorder->last.centreX, centreY = recorder->last.centreY;
  table.core.UnloadModule(MODULE_ID_PAINT);

  ScreenCopy screen;
  GdiPaintModule paint(&screen);
  paint.Resize(kViewWidth, kViewHeight);
  paint.Clear(0x204020);
  MemoryPool pool;
  pool.Init(sizeof(DisplayRecord), 64);
  for (auto _ : state) {
    auto* list = new DisplayList{centreX, centreY, &pool, new port::Rect[rects.size()],
                                 static_cast<std::uint32_t>(rects.size()), nullptr};
    std::copy(rects.begin(), rects.end(), list->rects);
    DisplayRecord** tail = &list->first;
    for (const DisplayRecord& r : records) {
      auto* copy = new (pool.Alloc(sizeof(DisplayRecord))) DisplayRecord{r.transform, r.image, nullptr};
      *tail = copy;
      tail = &copy->next;
    }
    paint.RenderFrame(list);
  }
  state.counters["records"] = static_cast<double>(records.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (rects[0].right - rects[0].left) *
                          (rects[0].bottom - rects[0].top) * 4);
}
BENCHMARK(BM_RenderFrame)->ArgName("one_card")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
  const std::size_t bytes = std::size_t{kViewWidth} * kViewHeight * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

void BM_ScreenPack(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> frame(std::size_t{kViewWidth} * kViewHeight, 0xFF804020u);
  std::vector<std::uint8_t> screen(frame.size() * depth / 8);
  for (auto _ : state) {
    for (std::int32_t y = 0; y < kViewHeight; ++y) {
      const std::size_t first = static_cast<std::size_t>(y) * kViewWidth;
      if (depth == 24)
        PackRow24(frame.data() + first, kViewWidth, screen.data() + first * 3);
      else
        PackRow565(frame.data() + first, kViewWidth, screen.data() + first * 2);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frame.size() * 4));
}
BENCHMARK(BM_ScreenPack)->ArgName("depth")->Arg(24)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
