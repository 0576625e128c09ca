// Whole frames at 1280 x 800: a table background, 108 card sprites with
// per-pixel alpha (four hands of 25 and eight cards on the table, every
// third of those turned by 30 degrees) and 20 canvases with a border and
// text, drawn by the object module's render pass and the paint back end
// into a screen in memory.
//
//   BM_FrameMemcpy     one memcpy of a whole 1280 x 800 frame: the physical
//                      limit a full frame is measured against
//   BM_FullRedraw      the whole view redrawn (RedrawAll)
//   BM_OneCardMove     one card travelling from the bottom hand toward the
//                      table and back, a step each frame
//   BM_AllCardsMoved   every card moved a step each frame, to and fro
//   BM_RenderPass      10% of the view dirty in card-sized areas
//   BM_ScreenPack      a whole frame converted for a 24- or 16-bit screen
//
// The presenter copies the presented rectangles into a screen buffer, as
// the window surface copy does. Before anything is timed, every timed case
// is checked: each table frame case runs its frames (100 of a motion, a few
// of a still table) beside a second table that only ever redraws the whole
// view after the same motion, and the screens must be equal after every
// frame; the frame copy must give the frame and the screen packing the
// bytes of each pixel's own packing. A difference prints the case, the
// frame and the first pixel and ends the program with status 1.
//
// The program ends with the ratios of the times against their aims, each
// from the fastest repetition (the median with
// --benchmark_report_aggregates_only), in processor time (a shared core's
// time given to other work is not the frame's); --benchmark_repetitions=10
// steadies a busy machine. Aims: a full redraw under 8 frame copies, one
// card moving under half a frame copy, every card moving under a full
// redraw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/media/gdi_paint_module.h"
#include "engine/media/resource_module.h"
#include "engine/media/screen_format.h"
#include "port/glyphs.h"
#include "port/presenter.h"
#include "table_scene.h"
#include "testing/fake_glyph_rasterizer.h"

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
  const std::vector<std::uint32_t>& Screen() const { return screen_; }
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
  ksl_testing::FakeGlyphRasterizer glyphs;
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
    for (const CardPlace& p : CardPlaces()) cards.push_back(AddSprite(card, p.x, p.y, p.layer, p.angle));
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

  SpriteObject* AddSprite(Image& image, double x, double y, std::uint32_t layer, double angle) {
    SpriteObject* sprite = objects->CreateSprite(image.Header(), nullptr);
    sprite->MoveTo(x, y);
    sprite->SetLayer(layer);
    sprite->SetAngle(angle);
    sprite->Show();
    sprite->NotifyChanged();
    return sprite;
  }

  void Move(SpriteObject* sprite, double dx, double dy) {
    ObjectTransform t;
    sprite->GetTransform(&t);
    sprite->MoveTo(t.x + dx, t.y + dy);
    sprite->NotifyChanged();
  }

  // The motions, frame n of each: the travelling card (card 0, in the
  // bottom hand) goes 40 steps toward the table and 40 back; with every
  // card, all go a step one way on even frames and back on odd ones.
  void OneCardStep(std::uint64_t n) {
    const double sign = n % 80 < 40 ? 1.0 : -1.0;
    Move(cards[0], 6.0 * sign, -4.0 * sign);
  }
  void AllCardsStep(std::uint64_t n) {
    const double sign = n % 2 == 0 ? 1.0 : -1.0;
    for (SpriteObject* c : cards) Move(c, 3.0 * sign, 2.0 * sign);
  }

  // The ways a frame is drawn.
  void RedrawAll() { objects->RedrawAll(); }
  void RenderPass() { objects->RenderPass(); }
  void TenPercentDirty() {
    for (const port::Rect& r : tenPercent) objects->AddDirtyRect(r);
    objects->RenderPass();
  }

  std::vector<SpriteObject*> cards;
  const std::vector<port::Rect> tenPercent = DirtyAreas(10);
};

// ---- the timed table frames -------------------------------------------------

// One timed case: the motion of frame n (none for a still table) and how
// the frame is drawn.
struct FrameCase {
  const char* name;
  void (Table::*motion)(std::uint64_t);
  void (Table::*draw)();
  int checkedFrames;
};
const FrameCase kFullRedraw{"full redraw", nullptr, &Table::RedrawAll, 3};
const FrameCase kOneCard{"one-card move", &Table::OneCardStep, &Table::RenderPass, 100};
const FrameCase kAllCards{"all cards moved", &Table::AllCardsStep, &Table::RenderPass, 100};
const FrameCase kTenPercent{"10% of the view dirty", nullptr, &Table::TenPercentDirty, 3};
const FrameCase* const kFrameCases[] = {&kFullRedraw, &kOneCard, &kAllCards, &kTenPercent};

void Frame(Table& table, const FrameCase& c, std::uint64_t n) {
  if (c.motion) (table.*c.motion)(n);
  (table.*c.draw)();
}

// The case's frames against a second table that makes the same motion and
// always redraws the whole view; false (and a line on stderr) at the first
// frame whose screen differs.
bool CheckFrames(const FrameCase& c) {
  Table checked;
  Table whole;
  for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(c.checkedFrames); ++n) {
    Frame(checked, c, n);
    if (c.motion) (whole.*c.motion)(n);
    whole.RedrawAll();
    const std::vector<std::uint32_t>& got = checked.screen.Screen();
    const std::vector<std::uint32_t>& want = whole.screen.Screen();
    if (got == want) continue;
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    std::fprintf(stderr, "FAILED %s: frame %llu differs from a fresh full redraw", c.name,
                 static_cast<unsigned long long>(n));
    if (at < got.size() && at < want.size())
      std::fprintf(stderr, " first at (%zu, %zu): %08X, the whole redraw has %08X", at % kViewWidth,
                   at / kViewWidth, got[at], want[at]);
    std::fprintf(stderr, "\n");
    return false;
  }
  return true;
}

void TimeFrames(benchmark::State& state, const FrameCase* c) {
  Table table;
  table.screen.pixels = 0;
  std::uint64_t n = 0;
  for (auto _ : state) Frame(table, *c, n++);
  state.counters["presented_px"] = static_cast<double>(table.screen.pixels) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(TimeFrames, BM_FullRedraw, &kFullRedraw)->Name("BM_FullRedraw")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeFrames, BM_OneCardMove, &kOneCard)->Name("BM_OneCardMove")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeFrames, BM_AllCardsMoved, &kAllCards)->Name("BM_AllCardsMoved")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeFrames, BM_RenderPass, &kTenPercent)->Name("BM_RenderPass")->Unit(benchmark::kMicrosecond);

// ---- the frame copy and the screen packing ----------------------------------

constexpr std::size_t kFrameWords = std::size_t{kViewWidth} * kViewHeight;

// A frame whose words differ in every byte from place to place.
std::vector<std::uint32_t> PatternFrame() {
  std::vector<std::uint32_t> frame(kFrameWords);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i * 2654435761u);
  return frame;
}

void CopyFrame(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to) {
  std::memcpy(to.data(), from.data(), kFrameWords * 4);
}

void PackFrame(const std::vector<std::uint32_t>& frame, int depth, std::vector<std::uint8_t>& screen) {
  for (std::int32_t y = 0; y < kViewHeight; ++y) {
    const std::size_t first = static_cast<std::size_t>(y) * kViewWidth;
    if (depth == 24)
      PackRow24(frame.data() + first, kViewWidth, screen.data() + first * 3);
    else
      PackRow565(frame.data() + first, kViewWidth, screen.data() + first * 2);
  }
}

bool CheckCopyAndPacking() {
  const std::vector<std::uint32_t> frame = PatternFrame();
  std::vector<std::uint32_t> copy(kFrameWords);
  CopyFrame(frame, copy);
  if (copy != frame) {
    std::fprintf(stderr, "FAILED frame memcpy: the copy differs from the frame\n");
    return false;
  }
  for (int depth : {24, 16}) {
    std::vector<std::uint8_t> screen(kFrameWords * depth / 8);
    PackFrame(frame, depth, screen);
    for (std::size_t i = 0; i < kFrameWords; ++i) {
      const std::uint32_t p = frame[i];
      const bool ok = depth == 24 ? screen[3 * i] == (p & 255) && screen[3 * i + 1] == ((p >> 8) & 255) &&
                                        screen[3 * i + 2] == ((p >> 16) & 255)
                                  : (screen[2 * i] | screen[2 * i + 1] << 8) == PackPixel565(p);
      if (!ok) {
        std::fprintf(stderr, "FAILED screen packing at depth %d: pixel (%zu, %zu) %08X packed wrong\n", depth,
                     i % kViewWidth, i / kViewWidth, p);
        return false;
      }
    }
  }
  return true;
}

void BM_FrameMemcpy(benchmark::State& state) {
  const std::vector<std::uint32_t> from = PatternFrame();
  std::vector<std::uint32_t> to(kFrameWords);
  for (auto _ : state) {
    CopyFrame(from, to);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFrameWords * 4));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

void BM_ScreenPack(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const std::vector<std::uint32_t> frame = PatternFrame();
  std::vector<std::uint8_t> screen(kFrameWords * depth / 8);
  for (auto _ : state) {
    PackFrame(frame, depth, screen);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFrameWords * 4));
}
BENCHMARK(BM_ScreenPack)->ArgName("depth")->Arg(24)->Arg(16)->Unit(benchmark::kMicrosecond);

// ---- report -----------------------------------------------------------------

// The fastest repetition of each benchmark (other work on the machine only
// ever slows a run down), or the median of the repetitions when only the
// aggregates are reported.
class FastestReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      const double t = run.GetAdjustedCPUTime();
      if (run.run_type == Run::RT_Iteration) {
        const auto it = fastest_.find(name);
        if (it == fastest_.end() || t < it->second) fastest_[name] = t;
      } else if (run.aggregate_name == "median") {
        median_[name] = t;
      }
    }
  }
  double Time(const std::string& name) const {
    if (const auto it = fastest_.find(name); it != fastest_.end()) return it->second;
    const auto it = median_.find(name);
    return it == median_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> fastest_;
  std::map<std::string, double> median_;
};

// The ratio against its aim (below `aim`); counts the verdict.
void PrintRatio(const char* label, double numerator, double denominator, double aim, int& met, int& missed) {
  if (numerator <= 0 || denominator <= 0) {
    std::printf("%s: not measured\n", label);
    return;
  }
  const double ratio = numerator / denominator;
  const bool ok = ratio < aim;
  (ok ? met : missed)++;
  std::printf("%s: %.2f  (aim under %gx: %s)\n", label, ratio, aim, ok ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bool ok = CheckCopyAndPacking();
  for (const FrameCase* c : kFrameCases) ok = CheckFrames(*c) && ok;
  if (!ok) {
    std::fprintf(stderr, "the frames differ from a fresh full redraw: nothing timed\n");
    return 1;
  }
  std::printf("every timed case checked against a fresh full redraw: ok\n");
  FastestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double memcpyTime = reporter.Time("BM_FrameMemcpy");
  const double full = reporter.Time("BM_FullRedraw");
  int met = 0, missed = 0;
  std::printf("\n");
  PrintRatio("full redraw / frame memcpy", full, memcpyTime, 8.0, met, missed);
  PrintRatio("one-card move / frame memcpy", reporter.Time("BM_OneCardMove"), memcpyTime, 0.5, met, missed);
  PrintRatio("all cards moved / full redraw", reporter.Time("BM_AllCardsMoved"), full, 1.0, met, missed);
  std::printf("aims met: %d of %d\n", met, met + missed);
  return 0;
}
