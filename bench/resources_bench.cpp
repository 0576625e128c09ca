// The resource module's hot paths: looking up a record whose bytes are
// already held (every draw of an image asks for one), the category of a
// type hash, and registering the entries of a package image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/name_hash.h"
#include "engine/media/extension_table.h"
#include "engine/media/resource_module.h"

namespace {

std::vector<ResourceKey> FillWithMemoryRecords(ResourceModule& module, int count) {
  std::vector<ResourceKey> keys;
  for (int i = 0; i < count; ++i) {
    std::string name = "skin_image_" + std::to_string(i) + ".png";
    keys.push_back(module.AddMemory(name, ResourceBlock(new std::uint8_t[16]()), 16));
  }
  return keys;
}

void BM_GetRecordHit(benchmark::State& state) {
  ResourceModule module;
  std::vector<ResourceKey> keys = FillWithMemoryRecords(module, static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(module.GetRecord(keys[i]));
    i = (i + 7) % keys.size();
  }
}
BENCHMARK(BM_GetRecordHit)->Arg(100)->Arg(3000);

void BM_CategoryOfExtension(benchmark::State& state) {
  const std::uint32_t types[] = {HashName(".pps"), HashName(".ogg"), HashName(".cgi"), HashName(".txt")};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(CategoryOfExtension(types[i++ & 3]));
}
BENCHMARK(BM_CategoryOfExtension);

// A package image of `count` entries of 64 bytes each.
std::string PackageImage(int count) {
  std::string image(176 + 32 * static_cast<std::size_t>(count), '\0');
  auto put = [&image](std::size_t at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) image[at + b] = static_cast<char>(v >> (8 * b));
  };
  put(100, static_cast<std::uint32_t>(count));
  put(104, static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    ResourceKey key;
    MakeResourceKey(key, ("face_" + std::to_string(i) + ".imge").c_str());
    std::size_t at = 176 + 32 * static_cast<std::size_t>(i);
    put(at, key.hashRS);
    put(at + 4, key.hashJS);
    put(at + 8, key.hashX31);
    put(at + 12, static_cast<std::uint32_t>(image.size()));
    put(at + 16, 64);
    put(at + 20, HashName(".png"));
    image.append(64, 'x');
  }
  return image;
}

void BM_LoadPackageFromMemory(benchmark::State& state) {
  std::string image = PackageImage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ResourceModule module;
    benchmark::DoNotOptimize(module.LoadPackageFromMemory(image.data(), image.size()));
  }
}
BENCHMARK(BM_LoadPackageFromMemory)->Arg(500);

}  // namespace
