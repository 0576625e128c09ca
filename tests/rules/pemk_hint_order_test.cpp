// The follow hint and the check of a received throw over many random deals
// with the hand in random orders: the hint is a legal follow that the table
// accepts as a throw, the same as the hint for the hand sorted as the table
// view keeps it; the table's verdict on a throw does not depend on the order
// of the card records or of the thrown cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "pemk_fixture.h"
#include "tests/rules/pemk_deals.h"

namespace rules_test {
namespace {

constexpr int kDeals = 1400;
constexpr int kOrders = 3;

std::vector<CardId> FollowHint(CPeMkTable& t, const std::vector<CardId>& hand, const ThrowBlock& lead) {
  std::vector<CardId> out(hand.size(), 99);
  EXPECT_EQ(t.FindFollowHint(hand.data(), Size(hand), out.data(), lead), 1);
  return out;
}

std::vector<CardId> Reminder(CPeMkTable& t, const std::vector<CardId>& hand, const ThrowBlock& lead) {
  std::vector<CardId> out(hand.size(), -1);
  std::int32_t count = 0;
  t.FindHintCards(hand.data(), Size(hand), out.data(), &count, lead);
  out.resize(static_cast<std::size_t>(count));
  return out;
}

// The verdict of a received throw of the cards, for the table's records in
// the order given.
std::int32_t ThrowVerdict(const pemk_deals::FollowDeal& deal, const std::vector<CardId>& records,
                          const std::vector<CardId>& cards) {
  auto seated = pemk_deals::SeatedTable(deal, deal.hand, true, records);
  const CardsThrow record = pemk_deals::FollowerThrow(cards);
  CardId out[THROW_CARDS];
  return seated->ValidateThrow(&record, out);
}

using HintOrder = LoggedGameTableTest;

TEST_F(HintOrder, TheHintIsALegalFollowWhateverTheHandsOrder) {
  std::mt19937 random(20241218);
  CPeMkTable& t = table();
  for (int d = 0; d < kDeals; ++d) {
    const pemk_deals::FollowDeal deal = pemk_deals::MakeFollowDeal(random, t, d % pemk_deals::kLeadKinds);
    const ThrowBlock& lead = deal.lead;
    std::vector<CardId> hand = deal.hand;
    std::shuffle(hand.begin(), hand.end(), random);
    const std::vector<CardId> sorted = pemk_deals::ByStrength(t, hand);
    const std::vector<CardId> hint = FollowHint(t, sorted, lead);
    const std::vector<CardId> reminder = Reminder(t, sorted, lead);
    const std::vector<CardId> follow = Listed(hint.data(), Size(hint));
    ASSERT_EQ(Size(follow), lead.nCount) << "deal " << d;
    ASSERT_EQ(t.ValidateFollow(sorted.data(), Size(sorted), follow.data(), Size(follow), lead), 1)
        << "deal " << d << " shape " << lead.nShape;
    for (int o = 0; o < kOrders; ++o) {
      std::shuffle(hand.begin(), hand.end(), random);
      ASSERT_EQ(FollowHint(t, hand, lead), hint) << "deal " << d << " order " << o;
      ASSERT_EQ(Reminder(t, hand, lead), reminder) << "deal " << d << " order " << o;
      ASSERT_EQ(t.ValidateFollow(hand.data(), Size(hand), follow.data(), Size(follow), lead), 1) << "deal " << d;
    }
  }
}

TEST_F(HintOrder, TheThrowsVerdictDoesNotDependOnOrder) {
  std::mt19937 random(20241219);
  CPeMkTable& t = table();
  std::vector<CardId> records(PEMK_CARDS);
  std::iota(records.begin(), records.end(), 0);
  std::int32_t refused = 0;
  for (int d = 0; d < kDeals / 4; ++d) {
    const pemk_deals::FollowDeal deal = pemk_deals::MakeFollowDeal(random, t, d % pemk_deals::kLeadKinds);
    std::vector<CardId> hand = deal.hand;
    const std::vector<CardId> hint = Listed(FollowHint(t, hand, deal.lead).data(), Size(hand));
    // Any cards of the hand of the lead's count: mostly refused.
    std::shuffle(hand.begin(), hand.end(), random);
    const std::vector<CardId> any(hand.begin(), hand.begin() + deal.lead.nCount);
    for (std::vector<CardId> cards : {hint, any}) {
      const std::int32_t verdict = ThrowVerdict(deal, records, cards);
      if (cards == hint) {
        ASSERT_EQ(verdict, 1) << "the hint is refused as a throw, deal " << d;
      }
      refused += verdict == 0 ? 1 : 0;
      for (int o = 0; o < kOrders; ++o) {
        std::vector<CardId> order = records;
        std::shuffle(order.begin(), order.end(), random);
        std::shuffle(cards.begin(), cards.end(), random);
        ASSERT_EQ(ThrowVerdict(deal, order, cards), verdict) << "deal " << d << " order " << o;
      }
    }
  }
  EXPECT_GT(refused, kDeals / 40) << "the refusals were reached";
}

}  // namespace
}  // namespace rules_test
