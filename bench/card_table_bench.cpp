// The card-game table analyses every throw and checks every follow against a
// whole hand: throw analysis, lead and follow checks, the follow choice and
// the suit combination maps, on full 26-card hands of the two-deck model.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/card_table.h"
#include "tests/rules/two_deck_model.h"

namespace {

using two_deck::Card;

constexpr std::int32_t kTrumpSuit = 2;
constexpr std::int32_t kTrumpRank = 8;  // the nines

// 26 cards: a tractor and loose cards of suit 0, pairs and singles in the
// other suits, trumps with a pair and a joker.
std::vector<CardId> Hand() {
  std::vector<CardId> hand;
  for (std::int32_t rank : {3, 4, 5}) {
    hand.push_back(Card(0, rank));
    hand.push_back(Card(0, rank, 1));
  }
  for (std::int32_t rank : {7, 10, 12}) hand.push_back(Card(0, rank));
  hand.push_back(Card(1, 13));
  hand.push_back(Card(1, 13, 1));
  for (std::int32_t rank : {2, 6, 11}) hand.push_back(Card(1, rank));
  hand.push_back(Card(2, 4));
  hand.push_back(Card(2, 4, 1));
  for (std::int32_t rank : {1, 6, 12}) hand.push_back(Card(2, rank));
  for (std::int32_t rank : {2, 5, 8, 10, 13}) hand.push_back(Card(3, rank));
  hand.push_back(Card(0, 8));  // a nine: trump rank
  hand.push_back(Card(4, 2));
  return hand;  // 26 cards
}

std::vector<CardId> Lead() {
  return {Card(0, 9), Card(0, 9, 1), Card(0, 11), Card(0, 11, 1)};  // a tractor across the nines
}

void BM_AnalyseThrowOfAWholeHand(benchmark::State& state) {
  auto table = two_deck::MakeTable(0);
  const std::vector<CardId> hand = Hand();
  for (auto _ : state) {
    ThrowAnalysis analysis{};
    benchmark::DoNotOptimize(
        table->AnalyseThrow(0, hand.data(), static_cast<std::int32_t>(hand.size()), &analysis, COMB_ALL_KINDS | 512));
  }
}
BENCHMARK(BM_AnalyseThrowOfAWholeHand);

void BM_AnalyseThrowOfATractor(benchmark::State& state) {
  auto table = two_deck::MakeTable(0);
  const std::vector<CardId> hand = Hand();
  for (auto _ : state) {
    ThrowAnalysis analysis{};
    benchmark::DoNotOptimize(table->AnalyseThrow(0, hand.data(), 6, &analysis, COMB_ALL_KINDS));
  }
}
BENCHMARK(BM_AnalyseThrowOfATractor);

void BM_CheckLeadAgainstOthers(benchmark::State& state) {
  auto table = two_deck::MakeTable(RULE_SUITED_MIXED_LEAD);
  std::vector<CardId> thrown = Hand();
  thrown.resize(9);  // the whole of suit 0: a tractor and three singles
  std::vector<CardId> others;
  for (CardId id = 0; id < 108 && others.size() < thrown.size() * 3; id += 3) others.push_back(id);
  thrown.resize(others.size(), -1);
  for (auto _ : state)
    benchmark::DoNotOptimize(table->CheckLeadAgainstOthers(others.data(), thrown.data(),
                                                          static_cast<std::int32_t>(others.size()), kTrumpSuit,
                                                          kTrumpRank));
}
BENCHMARK(BM_CheckLeadAgainstOthers);

void BM_CheckFollowWithStructure(benchmark::State& state) {
  auto table = two_deck::MakeTable(RULE_MIXED_LEAD);
  const std::vector<CardId> hand = Hand();
  const std::vector<CardId> lead = Lead();
  const std::vector<CardId> follow = {Card(0, 3), Card(0, 3, 1), Card(0, 4), Card(0, 4, 1)};
  for (auto _ : state)
    benchmark::DoNotOptimize(table->CheckFollow(hand.data(), static_cast<std::int32_t>(hand.size()), follow.data(), 4,
                                               0, 4, lead.data(), kTrumpSuit, kTrumpRank));
}
BENCHMARK(BM_CheckFollowWithStructure);

void BM_ChooseFollowCards(benchmark::State& state) {
  auto table = two_deck::MakeTable(RULE_MIXED_LEAD);
  const std::vector<CardId> hand = Hand();
  const std::vector<CardId> lead = Lead();
  std::vector<CardId> out(hand.size());
  for (auto _ : state) {
    table->ChooseFollowCards(hand.data(), static_cast<std::int32_t>(hand.size()), out.data(), 0, 4, lead.data(),
                            kTrumpSuit, kTrumpRank);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ChooseFollowCards);

void BM_BuildSuitCombinationMap(benchmark::State& state) {
  auto table = two_deck::MakeTable(0);
  const std::vector<CardId> hand = Hand();
  CardCountTable counts = {};
  CountCardsBySuit(hand.data(), static_cast<std::int32_t>(hand.size()), counts, 64, 0);
  for (auto _ : state) {
    CardCountTable copy;
    std::copy(std::begin(counts), std::end(counts), copy);
    SuitCombinationMap map;
    table->BuildSuitCombinationMap(copy, kTrumpSuit, &map, kTrumpSuit, kTrumpRank);
    benchmark::DoNotOptimize(map.buckets.data());
  }
}
BENCHMARK(BM_BuildSuitCombinationMap);

}  // namespace
