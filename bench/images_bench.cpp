// The image store's hot paths: decoding a ".pps" animation (every skin
// animation is one) and looking up an image that is already registered
// (every widget asks for its images by name).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/media/paint_module.h"
#include "engine/media/pps_encoder.h"
#include "engine/media/pps_format.h"
#include "engine/media/resource_module.h"

namespace {

// A 128 x 128 animation of 8 frames with alpha: a soft gradient with a
// moving square, so that frames differ a little from each other.
PpsBytes Animation(std::uint32_t method) {
  constexpr int kSide = 128;
  constexpr int kFrames = 8;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> delays(kFrames, 60);
  // Frame, then row, then column: this nesting packs the frames one after another without row
  // padding, 4 bytes a pixel.
  for (int f = 0; f < kFrames; ++f)
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // The 24 x 24 square moves 8 pixels right per frame: columns 0 to 23 in frame 0, 56 to 79
        // in frame 7, so it never leaves the image.
        const bool square = x >= f * 8 && x < f * 8 + 24 && y >= 40 && y < 64;
        pixels.push_back(static_cast<std::uint8_t>(square ? 255 : x));
        pixels.push_back(static_cast<std::uint8_t>(y));
        pixels.push_back(static_cast<std::uint8_t>(square ? 0 : 90));
        // The leftmost 8 columns get alpha 0, even where the square covers them in frame 0.
        pixels.push_back(static_cast<std::uint8_t>(x < 8 ? 0 : 255));
      }
  ImageDesc desc;
  desc.width = kSide;
  desc.height = kSide;
  desc.frameCount = kFrames;
  desc.flags = IMAGE_ALPHA | IMAGE_OWNS_DELAYS;
  // The descriptor points into the local vectors, which must stay alive and unresized until
  // EncodePps returns.
  desc.pixels = pixels.data();
  desc.byteSize = static_cast<std::uint32_t>(pixels.size());
  desc.frameDelays = delays.data();
  return EncodePps(desc, nullptr, method);
}

void BM_DecodePps(benchmark::State& state) {
  const PpsBytes file = Animation(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    ImageDesc desc;
    benchmark::DoNotOptimize(DecodePps(file.data(), file.size(), &desc));
    // Releasing inside the loop keeps decoded images from piling up over the iterations; its cost
    // is part of the figure.
    ReleasePpsImage(&desc);
  }
  // Counts decoded bytes, 524,288 per iteration, not the file's size, so the rates of the methods
  // can be compared.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 128 * 128 * 4 * 8);
}
BENCHMARK(BM_DecodePps)->Arg(PPS_METHOD_RLE)->Arg(PPS_METHOD_ZLIB)->Arg(PPS_METHOD_BEST);

// Fills in the drawing calls with empty bodies, so that the image registry inherited from
// PaintModule can be timed without a display.
class StorePaintModule : public PaintModule {
 public:
  void Resize(std::int32_t, std::int32_t) override {}
  void RenderFrame(DisplayList*) override {}
  void DrawImageSource(DisplayRecord*, ImageFrameCursor*) override {}
  void DrawImage(const ImageInfo*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, double) override {}
  void Clear(std::uint32_t) override {}
  PaintSurface* GetSurface(PaintSurface* out) override { return out; }
};

void BM_GetImageInfoCached(benchmark::State& state) {
  GameCore core;
  core.LoadModule(new ResourceModule, true, false);
  auto* paint = new StorePaintModule;
  core.LoadModule(paint, true, false);
  std::vector<std::string> names;
  for (int i = 0; i < state.range(0); ++i) {
    names.push_back("skin_image_" + std::to_string(i));
    ImageDesc desc;
    desc.width = desc.height = 1;
    desc.frameCount = 1;
    desc.byteSize = 4;
    desc.pixels = static_cast<std::uint8_t*>(std::calloc(4, 1));
    ResourceKey key;
    // The key is made from the name with ".imge" added, while the timed lookup passes the bare
    // name.
    paint->AddImage(MakeResourceKey(key, (names.back() + ".imge").c_str()), &desc);
  }
  std::size_t i = 0;
  ImageInfo info;
  for (auto _ : state) {
    benchmark::DoNotOptimize(paint->GetImageInfo(&info, names[i].c_str(), 3));
    // A step of 7 shares no factor with 100 or 3000, so each name is visited once before any
    // repeats; with 100 names, 98 is followed by 5. A count divisible by 7 would reach only a
    // seventh of them.
    i = (i + 7) % names.size();
  }
}
BENCHMARK(BM_GetImageInfoCached)->Arg(100)->Arg(3000);

}  // namespace
