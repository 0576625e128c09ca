// The game's table on the road of every throw, over random deals: the check
// of a received throw (a lead, a follow, a refused follow with its log
// line), the follow check and the hints the table view asks for, shape
// classification and the shape extractions, on 26-card hands.
//
// A deal: a trump suit and a level rank, a lead of one of the game's shapes
// (a single, a pair, a pair run, a straight, four suits, four pairs or a
// four-suit run, of any suit and rank) that chair 2 has thrown, and 26 cards
// of the rest of the deck for chair 1, ordered as the table view keeps a
// hand (by strength, the strongest last). Every answer is checked before
// anything is timed: the follow hint is a legal follow of the lead's count,
// the hint cards come from the hand, a follow that leaves the led suit while
// holding it is refused, the lead is accepted.
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/deal_bench.h"
#include "rules/pemk_table.h"
#include "tests/rules/pemk_deals.h"

namespace {

using deal_bench::Require;
using pemk_deals::kHand;
using pemk_deals::SeatedTable;
using pemk_deals::FollowerThrow;

constexpr std::size_t kDeals = 512;

struct Deal : pemk_deals::FollowDeal {
  std::vector<CardId> hint;     // the follow hint: a legal follow
  std::vector<CardId> refused;  // cards off the led suit while the hand holds it; empty when the hand cannot
};

std::vector<CardId> Valid(const CardId* ids, std::int32_t n) {
  std::vector<CardId> out;
  for (std::int32_t i = 0; i < n; ++i)
    if (ids[i] >= 0) out.push_back(ids[i]);
  return out;
}

bool AllIn(const std::vector<CardId>& cards, const std::vector<CardId>& hand) {
  return std::all_of(cards.begin(), cards.end(),
                     [&](CardId id) { return std::find(hand.begin(), hand.end(), id) != hand.end(); });
}

// The deals, each with its answers checked on the table.
std::vector<Deal> MakeDeals(CPeMkTable& table) {
  std::mt19937 random(20240611);
  std::vector<Deal> deals;
  while (deals.size() < kDeals) {
    Deal deal;
    static_cast<pemk_deals::FollowDeal&>(deal) =
        pemk_deals::MakeFollowDeal(random, table, static_cast<int>(deals.size() % pemk_deals::kLeadKinds));
    const std::vector<CardId> lead(deal.lead.nCards, deal.lead.nCards + deal.lead.nCount);
    // As the table view keeps a hand: by strength, the strongest last.
    deal.hand = pemk_deals::ByStrength(table, deal.hand);

    const std::size_t d = deals.size();
    CardId out[kHand];
    Require(table.FindFollowHint(deal.hand.data(), kHand, out, deal.lead) == 1, "no follow hint", d);
    deal.hint = Valid(out, kHand);
    Require(static_cast<std::int32_t>(deal.hint.size()) == deal.lead.nCount, "the hint has not the lead's count", d);
    Require(AllIn(deal.hint, deal.hand), "the hint holds a card not in the hand", d);
    Require(table.ValidateFollow(deal.hand.data(), kHand, deal.hint.data(), deal.lead.nCount, deal.lead) == 1,
            "the follow hint is refused", d);

    CardId reminder[2 * kHand];
    std::int32_t count = 0;
    table.FindHintCards(deal.hand.data(), kHand, reminder, &count, deal.lead);
    Require(count >= 0 && count <= kHand && AllIn(Valid(reminder, count), deal.hand),
            "the hint cards are not cards of the hand", d);

    CardId rest[kHand];
    std::copy(deal.hand.begin(), deal.hand.end(), rest);
    CardId extracted[2 * kHand];
    count = 0;
    table.ExtractPairRuns(rest, kHand, extracted, &count);
    table.ExtractStraights(rest, kHand, extracted, &count);
    Require(AllIn(Valid(extracted, count), deal.hand) && count == kHand - static_cast<std::int32_t>(Valid(rest, kHand).size()),
            "the extractions do not move cards of the hand", d);

    // Off the led suit while holding it.
    const std::int32_t suit = table.GetCardsSuit(lead.data(), static_cast<std::int32_t>(lead.size()));
    CardId inSuit[kHand];
    const std::int32_t held = suit < 0 ? 0 : table.CollectSuitCards(inSuit, deal.hand.data(), kHand, suit);
    for (CardId id : deal.hand)
      if (std::find(inSuit, inSuit + held, id) == inSuit + held) deal.refused.push_back(id);
    if (held > 0 && static_cast<std::int32_t>(deal.refused.size()) >= deal.lead.nCount) {
      deal.refused.resize(static_cast<std::size_t>(deal.lead.nCount));
      Require(table.ValidateFollow(deal.hand.data(), kHand, deal.refused.data(), deal.lead.nCount, deal.lead) == 0,
              "a follow off the led suit is accepted", d);
    } else {
      deal.refused.clear();
    }
    deals.push_back(std::move(deal));
  }
  return deals;
}

}  // namespace

int main(int argc, char** argv) {
  auto shared = std::make_shared<CPeMkTable>(PeMkTableSetup());
  auto deals = std::make_shared<const std::vector<Deal>>(MakeDeals(*shared));

  // Tables for the check of a received throw: the follower to follow the
  // lead, and the follower to lead with the lead's cards in its hand.
  auto following = std::make_shared<std::vector<std::unique_ptr<CPeMkTable>>>();
  auto leading = std::make_shared<std::vector<std::unique_ptr<CPeMkTable>>>();
  auto follows = std::make_shared<std::vector<CardsThrow>>(), refusals = std::make_shared<std::vector<CardsThrow>>(),
       leads = std::make_shared<std::vector<CardsThrow>>();
  std::vector<std::size_t> refusable;  // deals with a refused follow
  for (std::size_t d = 0; d < kDeals; ++d) {
    const Deal& deal = (*deals)[d];
    following->push_back(SeatedTable(deal, deal.hand, true));
    std::vector<CardId> hand(deal.hand.begin(), deal.hand.end() - deal.lead.nCount);
    const std::vector<CardId> lead(deal.lead.nCards, deal.lead.nCards + deal.lead.nCount);
    hand.insert(hand.end(), lead.begin(), lead.end());
    leading->push_back(SeatedTable(deal, hand, false));
    follows->push_back(FollowerThrow(deal.hint));
    leads->push_back(FollowerThrow(lead));
    if (!deal.refused.empty()) {
      refusals->push_back(FollowerThrow(deal.refused));
      refusable.push_back(d);
    }
    CardId out[THROW_CARDS];
    Require((*following)[d]->ValidateThrow(&follows->back(), out) == 1, "the hint is refused as a throw", d);
    Require((*leading)[d]->ValidateThrow(&leads->back(), out) == 1, "the lead is refused", d);
    if (!deal.refused.empty())
      Require((*following)[d]->ValidateThrow(&refusals->back(), out) == 0, "the refused follow is taken", d);
  }
  auto refusedAt = std::make_shared<const std::vector<std::size_t>>(refusable);

  deal_bench::RegisterOverDeals("ValidateThrow/lead", kDeals, [=](std::size_t d) {
    CardId out[THROW_CARDS];
    benchmark::DoNotOptimize((*leading)[d]->ValidateThrow(&(*leads)[d], out));
  });
  deal_bench::RegisterOverDeals("ValidateThrow/follow", kDeals, [=](std::size_t d) {
    CardId out[THROW_CARDS];
    benchmark::DoNotOptimize((*following)[d]->ValidateThrow(&(*follows)[d], out));
  });
  deal_bench::RegisterOverDeals("ValidateThrow/refused_follow_with_log_line", refusedAt->size(), [=](std::size_t i) {
    CardId out[THROW_CARDS];
    benchmark::DoNotOptimize((*following)[(*refusedAt)[i]]->ValidateThrow(&(*refusals)[i], out));
  });

  // The table view's questions, on the one table that takes each deal's two words.
  auto ask = [shared, deals](std::size_t d) -> CPeMkTable& {
    shared->m_nTrumpSuit = (*deals)[d].trumpSuit;
    shared->m_nLevelRank = (*deals)[d].levelRank;
    return *shared;
  };
  deal_bench::RegisterOverDeals("ValidateFollow/accepted", kDeals, [=](std::size_t d) {
    const Deal& deal = (*deals)[d];
    benchmark::DoNotOptimize(ask(d).ValidateFollow(deal.hand.data(), kHand, deal.hint.data(), deal.lead.nCount, deal.lead));
  });
  deal_bench::RegisterOverDeals("ValidateFollow/refused", refusedAt->size(), [=](std::size_t i) {
    const std::size_t d = (*refusedAt)[i];
    const Deal& deal = (*deals)[d];
    benchmark::DoNotOptimize(
        ask(d).ValidateFollow(deal.hand.data(), kHand, deal.refused.data(), deal.lead.nCount, deal.lead));
  });
  deal_bench::RegisterOverDeals("FindFollowHint", kDeals, [=](std::size_t d) {
    const Deal& deal = (*deals)[d];
    CardId out[kHand];
    benchmark::DoNotOptimize(ask(d).FindFollowHint(deal.hand.data(), kHand, out, deal.lead));
    benchmark::DoNotOptimize(out);
  });
  deal_bench::RegisterOverDeals("FindHintCards", kDeals, [=](std::size_t d) {
    const Deal& deal = (*deals)[d];
    CardId out[2 * kHand];
    std::int32_t count = 0;
    ask(d).FindHintCards(deal.hand.data(), kHand, out, &count, deal.lead);
    benchmark::DoNotOptimize(count);
  });
  deal_bench::RegisterOverDeals("ClassifyShape/lead", kDeals, [=](std::size_t d) {
    const Deal& deal = (*deals)[d];
    benchmark::DoNotOptimize(ask(d).ClassifyShape(deal.lead.nCards, deal.lead.nCount));
  });
  deal_bench::RegisterOverDeals("ExtractPairRunsAndStraights/hand", kDeals, [=](std::size_t d) {
    CardId hand[kHand];
    std::copy((*deals)[d].hand.begin(), (*deals)[d].hand.end(), hand);
    CardId out[2 * kHand];  // room for *count + n
    std::int32_t count = 0;
    CPeMkTable& t = ask(d);
    t.ExtractPairRuns(hand, kHand, out, &count);
    t.ExtractStraights(hand, kHand, out, &count);
    benchmark::DoNotOptimize(count);
  });
  // Every follow check of the table, the worst deal under 4 microseconds.
  constexpr double kFollowCheckNs = 4000;
  return deal_bench::Run(argc, argv,
                         {{"ValidateThrow/follow", kFollowCheckNs},
                          {"ValidateThrow/refused_follow_with_log_line", kFollowCheckNs},
                          {"ValidateFollow/accepted", kFollowCheckNs},
                          {"ValidateFollow/refused", kFollowCheckNs}});
}
