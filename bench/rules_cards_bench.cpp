// Card properties are asked for every card of every hand on each count, sort
// and analysis: the call-throughs, the count table and the display sort.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/card_functions.h"

namespace {

std::vector<CardId> Hand() {
  std::vector<CardId> hand;
  for (CardId id = 0; id < 26; ++id) hand.push_back((id * 37) % 108);
  return hand;
}

void BM_CountCardsBySuit(benchmark::State& state) {
  const std::vector<CardId> hand = Hand();
  for (auto _ : state) {
    CardCountTable counts = {};
    benchmark::DoNotOptimize(CountCardsBySuit(hand.data(), static_cast<std::int32_t>(hand.size()), counts, 64, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CountCardsBySuit);

void BM_SortHandByOrder(benchmark::State& state) {
  const std::vector<CardId> hand = Hand();
  for (auto _ : state) {
    std::vector<CardId> ids = hand;
    std::vector<std::int32_t> keys(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) keys[i] = CardOrder(ids[i], 13, 0);
    SortCardsByKeyDesc(ids.data(), keys.data(), static_cast<std::int32_t>(ids.size()));
    benchmark::DoNotOptimize(ids.data());
  }
}
BENCHMARK(BM_SortHandByOrder);

}  // namespace
