// The card-game table analyses every throw and checks every follow against a
// whole hand: throw analysis, lead and follow checks, the follow choice and
// the suit combination maps, on 26-card hands of the two-deck model.
//
// The follow check and the follow choice run over random deals: a trump suit
// (4: the jokers and trump-rank cards only) and a trump rank, a lead of one
// suit class (a single, a pair, or a tractor of two or three pairs), and 26
// cards of the rest of the deck. Every answer is checked before anything is
// timed: the chosen follow has the lead's count and passes the follow check,
// a follow that leaves the led class while holding it is refused.
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/deal_bench.h"
#include "rules/card_table.h"
#include "tests/rules/two_deck_model.h"

namespace {

using deal_bench::Require;
using two_deck::Card;

constexpr std::size_t kDeals = 512;
constexpr std::int32_t kHand = 26;

struct Deal {
  std::int32_t ts = 0, tr = 1;
  std::int32_t suitClass = 0;
  std::vector<CardId> lead, hand;
  std::vector<CardId> chosen;   // the follow choice: a legal follow
  std::vector<CardId> refused;  // cards off the led class while the hand holds it; empty when the hand cannot
};

std::vector<CardId> LeadCards(int kind, std::int32_t s, std::int32_t r) {
  if (kind == 0) return {Card(s, r)};
  std::vector<CardId> cards;
  const std::int32_t pairs = kind;  // 1: a pair, 2 or 3: a tractor
  for (std::int32_t k = 0; k < pairs && r + k <= 13; ++k) cards.insert(cards.end(), {Card(s, r + k), Card(s, r + k, 1)});
  return static_cast<std::int32_t>(cards.size()) == 2 * pairs ? cards : std::vector<CardId>{};
}

std::vector<Deal> MakeDeals(CCardTable& table) {
  std::mt19937 random(20240612);
  auto draw = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n)); };
  std::vector<Deal> deals;
  while (deals.size() < kDeals) {
    Deal deal;
    deal.ts = draw(5);
    deal.tr = 1 + draw(13);
    deal.lead = LeadCards(static_cast<int>(deals.size() % 4), draw(4), 1 + draw(13));
    if (deal.lead.empty()) continue;
    deal.suitClass = table.GetCardSuitClass(deal.lead[0], deal.ts, deal.tr);
    const std::int32_t k = static_cast<std::int32_t>(deal.lead.size());
    if (table.CountIdsOfSuitClass(deal.lead.data(), k, deal.suitClass, deal.ts, deal.tr) != k) continue;  // mixed

    std::vector<CardId> deck;
    for (CardId id = 0; id < 108; ++id)
      if (std::find(deal.lead.begin(), deal.lead.end(), id) == deal.lead.end()) deck.push_back(id);
    std::shuffle(deck.begin(), deck.end(), random);
    deal.hand.assign(deck.begin(), deck.begin() + kHand);

    const std::size_t d = deals.size();
    std::vector<CardId> out(kHand);
    table.ChooseFollowCards(deal.hand.data(), kHand, out.data(), deal.suitClass, k, deal.lead.data(), deal.ts,
                            deal.tr);
    for (CardId id : out)
      if (id >= 0) deal.chosen.push_back(id);
    Require(static_cast<std::int32_t>(deal.chosen.size()) == k, "the chosen follow has not the lead's count", d);
    Require(table.CheckFollow(deal.hand.data(), kHand, deal.chosen.data(), k, deal.suitClass, k, deal.lead.data(),
                              deal.ts, deal.tr) == 1,
            "the chosen follow is refused", d);

    std::int32_t held = 0;
    for (CardId id : deal.hand) {
      if (table.GetCardSuitClass(id, deal.ts, deal.tr) == deal.suitClass)
        ++held;
      else
        deal.refused.push_back(id);
    }
    if (held > 0 && static_cast<std::int32_t>(deal.refused.size()) >= k) {
      deal.refused.resize(static_cast<std::size_t>(k));
      Require(table.CheckFollow(deal.hand.data(), kHand, deal.refused.data(), k, deal.suitClass, k,
                                deal.lead.data(), deal.ts, deal.tr) == 0,
              "a follow off the led class is accepted", d);
    } else {
      deal.refused.clear();
    }
    deals.push_back(std::move(deal));
  }
  return deals;
}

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

int main(int argc, char** argv) {
  // The follow rules with the lead's structure (mixed leads allowed).
  std::shared_ptr<CCardTable> table = two_deck::MakeTable(RULE_MIXED_LEAD);
  auto deals = std::make_shared<const std::vector<Deal>>(MakeDeals(*table));
  std::vector<std::size_t> refusable;
  for (std::size_t d = 0; d < kDeals; ++d)
    if (!(*deals)[d].refused.empty()) refusable.push_back(d);
  auto refusedAt = std::make_shared<const std::vector<std::size_t>>(refusable);

  deal_bench::RegisterOverDeals("CheckFollow/accepted", kDeals, [=](std::size_t d) {
    const Deal& deal = (*deals)[d];
    const auto k = static_cast<std::int32_t>(deal.lead.size());
    benchmark::DoNotOptimize(table->CheckFollow(deal.hand.data(), kHand, deal.chosen.data(), k, deal.suitClass, k,
                                                deal.lead.data(), deal.ts, deal.tr));
  });
  deal_bench::RegisterOverDeals("CheckFollow/refused", refusedAt->size(), [=](std::size_t i) {
    const Deal& deal = (*deals)[(*refusedAt)[i]];
    const auto k = static_cast<std::int32_t>(deal.lead.size());
    benchmark::DoNotOptimize(table->CheckFollow(deal.hand.data(), kHand, deal.refused.data(), k, deal.suitClass, k,
                                                deal.lead.data(), deal.ts, deal.tr));
  });
  deal_bench::RegisterOverDeals("ChooseFollowCards", kDeals, [=](std::size_t d) {
    const Deal& deal = (*deals)[d];
    CardId out[kHand];
    table->ChooseFollowCards(deal.hand.data(), kHand, out, deal.suitClass, static_cast<std::int32_t>(deal.lead.size()),
                             deal.lead.data(), deal.ts, deal.tr);
    benchmark::DoNotOptimize(out);
  });
  return deal_bench::Run(argc, argv);
}
