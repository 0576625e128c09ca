// The bury as the banker's hand allows it: the rule's four cards, or any
// four when the hand holds fewer than four cards the rule lets go.
#include <gtest/gtest.h>

#include <vector>

#include "rules/pemk_messages.h"

namespace {

constexpr CardId Card(std::int32_t suit, std::int32_t rank) { return suit * 13 + rank - 1; }

TEST(PeMkBuryFromHand, TheRuleHoldsUnlessTheHandCannotFollowIt) {
  constexpr std::int32_t level = 7;  // the eights
  // Kept by the rule: twos, threes, fives, tens, kings, level cards, jokers.
  const std::vector<CardId> kept = {Card(0, 1), Card(1, 2), Card(2, 4), Card(3, 9), Card(0, 12), Card(1, 7), 52, 107};
  auto with = [&](std::vector<CardId> extra) {
    std::vector<CardId> hand = kept;
    hand.insert(hand.end(), extra.begin(), extra.end());
    return hand;
  };
  const std::vector<CardId> free4 = {Card(0, 3), Card(0, 5), Card(1, 6), Card(2, 8)};
  struct Case {
    const char* what;
    std::vector<CardId> hand;
    std::vector<CardId> bury;
    bool allowed;
  } cases[] = {
      {"four the rule lets go", with(free4), free4, true},
      {"one kept card among them", with(free4), {Card(0, 3), Card(0, 5), Card(1, 6), Card(0, 1)}, false},
      {"three cards", with(free4), {Card(0, 3), Card(0, 5), Card(1, 6)}, false},
      {"three free cards: any four may go", with({Card(0, 3), Card(0, 5), Card(1, 6)}),
       {Card(0, 3), Card(0, 5), Card(0, 1), 52}, true},
      {"no free card: any four may go", kept, {Card(0, 1), Card(1, 2), Card(2, 4), 107}, true},
      {"no free card, a card twice", kept, {Card(0, 1), Card(0, 1), Card(2, 4), 107}, false},
      {"no free card, an id outside the decks", kept, {Card(0, 1), 108, Card(2, 4), 107}, false},
      {"no free card, three cards", kept, {Card(0, 1), Card(2, 4), 107}, false},
      {"no hand", {}, free4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PeMkMayBuryFrom(c.hand.data(), static_cast<std::int32_t>(c.hand.size()), c.bury.data(),
                              static_cast<std::int32_t>(c.bury.size()), level),
              c.allowed);
  }
  EXPECT_EQ(PeMkCountBuryable(kept.data(), static_cast<std::int32_t>(kept.size()), level), 0);
  EXPECT_EQ(PeMkCountBuryable(nullptr, 5, level), 0);
}

}  // namespace
