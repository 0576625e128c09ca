// GBK conversion sits where text meets the font renderer and file names.
#include <benchmark/benchmark.h>

#include "port/profile.h"
#include "port/text.h"

namespace {

// Appends whole phrases only, so no multi-byte character is cut at the end; the result can run
// past `bytes` by less than one phrase.
std::string MixedText(std::size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += "叫主 reverse 反主 10分 ";
  return s;
}

void BM_GbkToUtf32(benchmark::State& state) {
  std::string text = MixedText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(port::GbkToUtf32(text));
  // Counts the text's real length, which may exceed the requested size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GbkToUtf32)->Arg(64)->Arg(4096);

void BM_Utf8ToGbk(benchmark::State& state) {
  // Converted before the loop, so only the way back to GBK is timed, and the rate counts UTF-8
  // input bytes.
  std::string text = port::GbkToUtf8(MixedText(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(port::Utf8ToGbk(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToGbk)->Arg(4096);

void BM_ProfileParse(benchmark::State& state) {
  std::string ini;
  for (int s = 0; s < 10; ++s) {
    ini += "[Section" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 10; ++k) ini += "key" + std::to_string(k) + "=" + std::to_string(k * 7) + "\r\n";
  }
  for (auto _ : state) {
    // Built anew in each iteration so that parsing is timed; the one look-up asks for the last key
    // written, whose value is 9 * 7 = 63.
    port::ProfileDocument doc(ini);
    benchmark::DoNotOptimize(doc.Get("Section9", "key9"));
  }
}
BENCHMARK(BM_ProfileParse);

}  // namespace
