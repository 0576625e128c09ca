// The game's table on the road of every throw: the check of a received
// throw (a lead and a follow), the follow check and the hints the table view
// asks for, and shape classification, on 26-card hands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "rules/pemk_table.h"
#include "tests/rules/two_deck_model.h"

namespace {

using two_deck::Card;


// 26 cards of chair 1: a pair run and loose cards of suit 1, pairs and
// singles of the other suits, trumps with a joker.
std::vector<CardId> Hand() {
  std::vector<CardId> hand;
  for (std::int32_t rank : {6, 7, 8}) {
    hand.push_back(Card(1, rank));
    hand.push_back(Card(1, rank, 1));
  }
  for (std::int32_t rank : {10, 11, 12}) hand.push_back(Card(1, rank));
  for (std::int32_t rank : {3, 6, 9, 10, 11, 12}) hand.push_back(Card(0, rank));
  hand.push_back(Card(2, 9));
  hand.push_back(Card(2, 9, 1));
  for (std::int32_t rank : {6, 7, 11}) hand.push_back(Card(2, rank));
  for (std::int32_t rank : {1, 4, 8}) hand.push_back(Card(3, rank));
  hand.push_back(Card(4, 2));
  return hand;  // 26 cards
}

struct GameTable {
  GameTable() {
    table = std::make_unique<CPeMkTable>(PeMkTableSetup());
    table->m_nLevelRank = 13;
    table->m_nTrumpSuit = 3;
    for (std::int32_t c = 0; c < 4; ++c) {
      auto* user = new TableUser;
      user->nUserID = 100 + c;
      user->nChairNO = c;
      table->AddPlayer(user);
    }
    table->m_dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
    table->m_nCurrentChair = 1;
    BoutState* bout = table->GetBoutState();
    for (CardId id = 0; id < PEMK_CARDS; ++id)
      bout->cards[id] = CardRecord{id, CardIndex(id, 0), CardSuit(id, 0), CardRank(id, 0), CARD_IN_DECK, -1, id, 0};
    for (CardId id : hand) {
      bout->cards[id].nState = CARD_IN_HAND;
      bout->cards[id].nOwner = 1;
    }
  }

  // A throw of chair 1 with the cards.
  CardsThrow Throw(const std::vector<CardId>& cards) const {
    CardsThrow record{};
    record.nUserID = 101;
    record.nRoomID = -1;
    record.nTableNO = -1;
    record.nChairNO = 1;
    std::fill(std::begin(record.block.nCards), std::end(record.block.nCards), -1);
    std::copy(cards.begin(), cards.end(), record.block.nCards);
    record.block.nCount = static_cast<std::int32_t>(cards.size());
    return record;
  }

  // Chair 2 led a pair run of suit 1 (9-9-10-10).
  void LeadPairRun() {
    BoutState* bout = table->GetBoutState();
    bout->nThrowCount = 1;
    ThrowBlock& lead = bout->throws[0];
    const std::vector<CardId> led = {Card(1, 9), Card(1, 9, 1), Card(1, 10), Card(1, 10, 1)};
    std::copy(led.begin(), led.end(), lead.nCards);
    lead.nCount = 4;
    lead.nShape = lead.nShapeCopy = SHAPE_PAIR_RUN;
  }

  std::vector<CardId> hand = Hand();
  std::unique_ptr<CPeMkTable> table;
};

void BM_ValidateThrowOfALead(benchmark::State& state) {
  GameTable g;
  const CardsThrow record = g.Throw({Card(1, 6), Card(1, 6, 1), Card(1, 7), Card(1, 7, 1), Card(1, 8), Card(1, 8, 1)});
  CardId out[THROW_CARDS];
  for (auto _ : state) benchmark::DoNotOptimize(g.table->ValidateThrow(&record, out));
  if (g.table->ValidateThrow(&record, out) != 1) state.SkipWithError("the lead was refused");
}
BENCHMARK(BM_ValidateThrowOfALead);

void BM_ValidateThrowOfAFollow(benchmark::State& state) {
  GameTable g;
  g.LeadPairRun();
  const CardsThrow record = g.Throw({Card(1, 6), Card(1, 6, 1), Card(1, 7), Card(1, 7, 1)});
  CardId out[THROW_CARDS];
  for (auto _ : state) benchmark::DoNotOptimize(g.table->ValidateThrow(&record, out));
  if (g.table->ValidateThrow(&record, out) != 1) state.SkipWithError("the follow was refused");
}
BENCHMARK(BM_ValidateThrowOfAFollow);

void BM_ValidateFollowOfAWholeHand(benchmark::State& state) {
  GameTable g;
  g.LeadPairRun();
  const ThrowBlock lead = g.table->GetBoutState()->throws[0];
  const std::vector<CardId> follow = {Card(1, 6), Card(1, 6, 1), Card(1, 7), Card(1, 7, 1)};
  for (auto _ : state)
    benchmark::DoNotOptimize(g.table->ValidateFollow(g.hand.data(), 26, follow.data(), 4, lead));
}
BENCHMARK(BM_ValidateFollowOfAWholeHand);

void BM_FindFollowHint(benchmark::State& state) {
  GameTable g;
  g.LeadPairRun();
  const ThrowBlock lead = g.table->GetBoutState()->throws[0];
  CardId out[30];
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.table->FindFollowHint(g.hand.data(), 26, out, lead));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_FindFollowHint);

void BM_FindHintCards(benchmark::State& state) {
  GameTable g;
  g.LeadPairRun();
  const ThrowBlock lead = g.table->GetBoutState()->throws[0];
  CardId out[30];
  for (auto _ : state) {
    std::int32_t count = 0;
    g.table->FindHintCards(g.hand.data(), 26, out, &count, lead);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_FindHintCards);

void BM_ClassifyShape(benchmark::State& state) {
  GameTable g;
  const std::vector<CardId> run = {Card(1, 6), Card(1, 6, 1), Card(1, 7), Card(1, 7, 1), Card(1, 8), Card(1, 8, 1)};
  for (auto _ : state) benchmark::DoNotOptimize(g.table->ClassifyShape(run.data(), 6));
}
BENCHMARK(BM_ClassifyShape);

void BM_ExtractStraightsAndPairRuns(benchmark::State& state) {
  GameTable g;
  for (auto _ : state) {
    std::vector<CardId> hand = g.hand;
    CardId out[52];  // room for *count + n
    std::int32_t count = 0;
    g.table->ExtractPairRuns(hand.data(), 26, out, &count);
    g.table->ExtractStraights(hand.data(), 26, out, &count);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_ExtractStraightsAndPairRuns);

}  // namespace
