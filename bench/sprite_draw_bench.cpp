// The sprite renderer against pixman on the same work, in one run: each case
// draws one sprite with DrawSprite and the equivalent composite with pixman
// (single thread, same build flags), then the program prints how many times
// pixman's time ours is (above 1.0: we are faster), from the fastest of the
// repetitions of each, and whether the case meets its aim.
//
// On a machine shared with other work, each repetition is a short batch of
// draws (about 2 million pixels) and each side gets 30 of them unless
// --benchmark_repetitions says otherwise: the fastest batch is the one
// that no other work slowed down, by taking the core or filling its caches
// with its own lines. The times are processor time, for the same reason.
// Run it pinned to one core with the batches of all cases interleaved:
//   taskset -c 3 bench_sprite_draw --benchmark_enable_random_interleaving=true
//
// Aims: the opaque copy and the per-pixel alpha blend of a card at least
// 1.5 times pixman's speed; every case at 1280 x 800 at least as fast as
// pixman.
//
// Before timing, each case is drawn once both ways over the same opaque
// background and compared channel by channel: the results must agree within
// 2 per channel (our mix divides by 256, pixman's by 255; the samplers put
// pixel centres differently, so the sprites are smooth gradients), except
// for rotated edges. A mismatch fails the run.
//
// Cases, each at card size (71 x 96) and at 1280 x 800 (the source size):
// opaque copy, per-pixel alpha over an opaque target, opacity 0.5, nearest
// scale x2 and x0.5, bilinear scale x2, rotation by 30 degrees. A card is
// drawn as the game draws it: onto a target as wide as the view (1280 x
// 800), at an inner position, so that its rows lie a view's width apart.
// Each side gets its fastest fair form: the opacity case gives pixman its
// opaque-source format (x8r8g8b8) with a solid mask.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image_desc.h"
#include "engine/core/object_transform.h"
#include "engine/media/sprite_draw.h"

namespace {

// ---- images -----------------------------------------------------------------

// A triangle wave: continuous, changing by at most 1 every 4 pixels.
std::uint32_t Smooth(int v) {
  const int t = (v / 4) % 510;
  return static_cast<std::uint32_t>(t > 255 ? 510 - t : t);
}

// Card-like alpha: opaque inside, rounded corners of radius 6 cut out with a
// one-pixel soft edge.
std::uint32_t CardAlpha(int x, int y, int w, int h) {
  const double r = 6.0;
  const double cx = x < r ? r : (x >= w - r ? w - r : x + 0.5);
  const double cy = y < r ? r : (y >= h - r ? h - r : y + 0.5);
  const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
  if (d <= r - 1.0) return 255;
  if (d >= r) return 0;
  return static_cast<std::uint32_t>((r - d) * 255.0);
}

struct Sprite {
  int w, h;
  std::vector<std::uint32_t> straight;       // ours: colour not multiplied by alpha
  std::vector<std::uint32_t> premultiplied;  // pixman's form of the same pixels
  ImageDesc desc;
  pixman_image_t* image = nullptr;

  Sprite(int width, int height, bool pixelAlpha, pixman_format_code_t format)
      : w(width), h(height), straight(w * h), premultiplied(w * h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t a = pixelAlpha ? CardAlpha(x, y, w, h) : 255;
        const std::uint32_t b = Smooth(x), g = Smooth(y), r = Smooth(x + y);
        straight[y * w + x] = b | g << 8 | r << 16 | a << 24;
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        premultiplied[y * w + x] = pm(b) | pm(g) << 8 | pm(r) << 16 | a << 24;
      }
    desc.width = static_cast<std::uint16_t>(w);
    desc.height = static_cast<std::uint16_t>(h);
    desc.pixels = reinterpret_cast<std::uint8_t*>(straight.data());
    desc.byteSize = static_cast<std::uint32_t>(w * h * 4);
    desc.colorKey = 0xFF00FF;
    desc.frameCount = 1;
    desc.flags = pixelAlpha ? IMAGE_ALPHA : 0;
    image = pixman_image_create_bits(format, w, h, premultiplied.data(), w * 4);
  }
  ~Sprite() { pixman_image_unref(image); }
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
};

struct Target {
  int w, h;
  std::vector<std::uint32_t> pixels;
  PaintSurface surface;
  pixman_image_t* image = nullptr;
  Target(int width, int height) : w(width), h(height), pixels(static_cast<std::size_t>(w) * h) {
    Fill();
    surface.pixels = pixels.data();
    surface.width = w;
    surface.height = h;
    image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4);
  }
  ~Target() { pixman_image_unref(image); }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  void Fill() {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | Smooth(3 * x) << 16 | Smooth(y + 40) << 8 | Smooth(x + 2 * y);
  }
};

// ---- cases ------------------------------------------------------------------

enum class Kind { kCopy, kPixelAlpha, kOpacity, kNearestX2, kNearestHalf, kBilinearX2, kRotate30 };

struct Case {
  const char* name;
  Kind kind;
  bool cardAim;  // held to the card-size aim
};
const Case kCases[] = {
    {"OpaqueCopy", Kind::kCopy, true},
    {"PixelAlphaOverOpaque", Kind::kPixelAlpha, true},
    {"Opacity50", Kind::kOpacity, false},
    {"NearestScaleX2", Kind::kNearestX2, false},
    {"NearestScaleHalf", Kind::kNearestHalf, false},
    {"BilinearScaleX2", Kind::kBilinearX2, false},
    {"Rotate30", Kind::kRotate30, false},
};
struct Size {
  const char* name;
  int w, h;
  bool inView;       // drawn inside a view-sized target
  double aim;        // the least ratio to pixman every case must reach; 0: none
  double cardAim;    // the least ratio of the cases held to the card aim
};
const Size kSizes[] = {{"card", 71, 96, true, 0.0, 1.5}, {"1280x800", 1280, 800, false, 1.0, 0.0}};

// The aim of a case at a size; 0 when it has none.
double AimOf(const Case& c, const Size& size) {
  return c.cardAim && size.cardAim > size.aim ? size.cardAim : size.aim;
}

// The pixels of one timed batch, and the batches of each side.
constexpr std::int64_t kBatchPixels = 2'000'000;
constexpr int kBatches = 30;

// The view a card is drawn into, and where its drawn area's top-left
// corner goes: well inside, on no particular alignment.
constexpr int kViewW = 1280, kViewH = 800;
constexpr int kInnerX = 403, kInnerY = 301;

// One case at one size: the sprite, both targets and how to draw.
class Work {
 public:
  Work(Kind kind, int w, int h, bool inView)
      : kind_(kind),
        sprite_(w, h, kind == Kind::kPixelAlpha, kind == Kind::kOpacity ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8),
        outW_(w),
        outH_(h) {
    if (kind == Kind::kNearestX2 || kind == Kind::kBilinearX2) outW_ = 2 * w, outH_ = 2 * h;
    if (kind == Kind::kNearestHalf) outW_ = w / 2, outH_ = h / 2;
    areaW_ = outW_, areaH_ = outH_;
    if (kind == Kind::kRotate30) {
      radius_ = static_cast<int>(std::sqrt((w / 2.0) * (w / 2.0) + (h / 2.0) * (h / 2.0)));
      areaW_ = areaH_ = 2 * radius_;
    }
    int tw = areaW_, th = areaH_;
    if (inView) tw = kViewW, th = kViewH, x0_ = kInnerX, y0_ = kInnerY;
    ours_ = new Target(tw, th);
    theirs_ = new Target(tw, th);
    SetUpPixman();
  }
  ~Work() {
    if (mask_) pixman_image_unref(mask_);
    delete ours_;
    delete theirs_;
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

  std::int64_t PixelsDrawn() const { return std::int64_t{areaW_} * areaH_; }

  void DrawOurs() {
    BlitTransform t;
    t.width = outW_;
    t.height = outH_;
    t.centreX = x0_ + (outW_ + 1) / 2;
    t.centreY = y0_ + (outH_ + 1) / 2;
    double opacity = 1.0;
    if (kind_ == Kind::kOpacity) opacity = 0.5;
    if (kind_ == Kind::kBilinearX2) t.flags = OBJ_SMOOTH_SCALE;
    if (kind_ == Kind::kRotate30) {
      t.angle = 30.0;
      t.centreX = x0_ + radius_;
      t.centreY = y0_ + radius_;
      t.radius = radius_;
    }
    DrawSprite(&ours_->surface, &t, sprite_.desc, 0, 0, sprite_.w, sprite_.h, opacity, kNoTint);
  }

  // The source is sampled at the drawn area's own coordinates, whatever
  // place on the target it goes to.
  void DrawPixman() {
    pixman_image_composite32(op_, sprite_.image, mask_, theirs_->image, 0, 0, 0, 0, x0_, y0_, areaW_, areaH_);
  }

  // Channel differences above 2 outside rotated edges; prints the first.
  bool Check(const char* name) {
    ours_->Fill();
    theirs_->Fill();
    DrawOurs();
    DrawPixman();
    int bad = 0;
    for (int y = 0; y < ours_->h; ++y)
      for (int x = 0; x < ours_->w; ++x) {
        if (kind_ == Kind::kRotate30 && NearRotatedEdge(x - x0_, y - y0_)) continue;
        const std::uint32_t a = ours_->pixels[static_cast<std::size_t>(y) * ours_->w + x];
        const std::uint32_t b = theirs_->pixels[static_cast<std::size_t>(y) * theirs_->w + x];
        for (int c = 0; c < 32; c += 8) {
          const int d = static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255);
          if (d > 2 || d < -2) {
            if (bad++ == 0)
              std::fprintf(stderr, "%s: pixel (%d, %d) ours %08X pixman %08X\n", name, x, y, a, b);
          }
        }
      }
    return bad == 0;
  }

 private:
  // Target position to source position: u = a x + b y + c, v = d x + e y + f.
  void Sample(const double (&row0)[3], const double (&row1)[3], pixman_filter_t filter, pixman_repeat_t repeat) {
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    for (int k = 0; k < 3; ++k) f.m[0][k] = row0[k], f.m[1][k] = row1[k];
    pixman_transform_t m;
    pixman_transform_from_pixman_f_transform(&m, &f);
    pixman_image_set_transform(sprite_.image, &m);
    pixman_image_set_filter(sprite_.image, filter, nullptr, 0);
    pixman_image_set_repeat(sprite_.image, repeat);
  }

  void SetUpPixman() {
    const double sw = sprite_.w, sh = sprite_.h;
    switch (kind_) {
      case Kind::kCopy:
        op_ = PIXMAN_OP_SRC;
        break;
      case Kind::kPixelAlpha:
        op_ = PIXMAN_OP_OVER;
        break;
      case Kind::kOpacity: {
        op_ = PIXMAN_OP_OVER;
        const pixman_color_t half{0, 0, 0, 127 * 257};  // our opacity byte for 0.5
        mask_ = pixman_image_create_solid_fill(&half);
        break;
      }
      case Kind::kNearestX2:
      case Kind::kNearestHalf:
        op_ = PIXMAN_OP_SRC;
        Sample({sw / outW_, 0, 0}, {0, sh / outH_, 0}, PIXMAN_FILTER_NEAREST, PIXMAN_REPEAT_PAD);
        break;
      case Kind::kBilinearX2: {
        // Our bilinear scale puts the first and last target pixels on the
        // first and last source pixels.
        op_ = PIXMAN_OP_SRC;
        const double sx = (sw - 1) / (outW_ - 1), sy = (sh - 1) / (outH_ - 1);
        Sample({sx, 0, 0.5 - 0.5 * sx}, {0, sy, 0.5 - 0.5 * sy}, PIXMAN_FILTER_BILINEAR, PIXMAN_REPEAT_PAD);
        break;
      }
      case Kind::kRotate30: {
        // Target pixel centre to source position, as our mapping does it.
        op_ = PIXMAN_OP_OVER;
        const double a = 30.0 * 3.14159 / 180.0, c = std::cos(a), s = std::sin(a);
        const double cx = radius_, cy = radius_;
        const double hw = (sprite_.w + 1) / 2, hh = (sprite_.h + 1) / 2;
        Sample({c, -s, hw - c * cx + s * cy}, {s, c, hh - c * cy - s * cx}, PIXMAN_FILTER_NEAREST,
               PIXMAN_REPEAT_NONE);
        break;
      }
    }
  }

  // Within two pixels of where the rotated sprite's coverage changes.
  bool NearRotatedEdge(int x, int y) const {
    const double a = 30.0 * 3.14159 / 180.0, c = std::cos(a), s = std::sin(a);
    const double dx = x - radius_, dy = radius_ - y;
    const double u = (sprite_.w + 1) / 2 + dx * c + dy * s;
    const double v = (sprite_.h + 1) / 2 - (dy * c - dx * s);
    const double inside = std::min(std::min(u, sprite_.w - u), std::min(v, sprite_.h - v));
    return std::fabs(inside) < 2.5;
  }

  Kind kind_;
  Sprite sprite_;
  int outW_, outH_;    // the drawn size
  int areaW_, areaH_;  // the area drawn over: that size, or the turned sprite's square
  int x0_ = 0, y0_ = 0;  // its top-left corner on the target
  int radius_ = 0;
  Target* ours_ = nullptr;
  Target* theirs_ = nullptr;
  pixman_op_t op_ = PIXMAN_OP_SRC;
  pixman_image_t* mask_ = nullptr;
};

// ---- timing and report ------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The fastest of the repetitions: other work on the machine only ever
    // slows a run down.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string& name = run.run_name.function_name;  // without the batch's size
      const double t = run.GetAdjustedCPUTime();
      const auto it = times_.find(name);
      if (it == times_.end() || t < it->second) times_[name] = t;
    }
  }
  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // 30 batches of each unless the command line gives a number.
  int repetitions = kBatches;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) repetitions = 0;
  benchmark::Initialize(&argc, argv);
  std::vector<std::unique_ptr<Work>> works;
  bool ok = true;
  for (const Size& size : kSizes)
    for (const Case& c : kCases) {
      const std::string base = std::string(c.name) + "/" + size.name;
      works.push_back(std::make_unique<Work>(c.kind, size.w, size.h, size.inView));
      Work* w = works.back().get();
      ok = w->Check(base.c_str()) && ok;
      const benchmark::IterationCount batch = std::max<std::int64_t>(1, kBatchPixels / w->PixelsDrawn());
      // Each batch starts with an untimed draw, which brings the sprite
      // and the target back into the caches after the other cases' batches.
      auto* ours = benchmark::RegisterBenchmark((base + "/ours").c_str(), [w](benchmark::State& state) {
        w->DrawOurs();
        for (auto _ : state) w->DrawOurs();
        state.SetItemsProcessed(state.iterations() * w->PixelsDrawn());
      });
      auto* theirs = benchmark::RegisterBenchmark((base + "/pixman").c_str(), [w](benchmark::State& state) {
        w->DrawPixman();
        for (auto _ : state) w->DrawPixman();
        state.SetItemsProcessed(state.iterations() * w->PixelsDrawn());
      });
      for (auto* b : {ours, theirs}) {
        b->Iterations(batch);
        if (repetitions > 0) b->Repetitions(repetitions);
      }
    }
  std::printf("correctness check against pixman: %s\n", ok ? "ok" : "FAILED");
  if (!ok) return 1;

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-34s %12s %12s %8s  %s\n", "case", "ours (ns)", "pixman (ns)", "ratio", "aim");
  int met = 0, missed = 0;
  for (const Size& size : kSizes)
    for (const Case& c : kCases) {
      const std::string base = std::string(c.name) + "/" + size.name;
      const double ours = reporter.Time(base + "/ours"), theirs = reporter.Time(base + "/pixman");
      if (ours <= 0 || theirs <= 0) continue;
      const double ratio = theirs / ours;
      const double aim = AimOf(c, size);
      char verdict[32] = "-";
      if (aim > 0) {
        const bool ok = ratio >= aim;
        (ok ? met : missed)++;
        std::snprintf(verdict, sizeof verdict, "aim %.1fx: %s", aim, ok ? "met" : "missed");
      }
      std::printf("%-34s %12.0f %12.0f %8.2f  %s\n", base.c_str(), ours, theirs, ratio, verdict);
    }
  std::printf("aims met: %d of %d\n", met, met + missed);
  return 0;
}
