// The rules both ends judge a round's messages by: what may be buried, what
// a bottom pick may give, what a trump show must hold and beat.
#include <gtest/gtest.h>

#include <vector>

#include "rules/pemk_messages.h"
#include "tests/rules/trump_show_records.h"

namespace {

// Card ids: suit * 13 + rank - 1 (rank 1 = two ... 13 = ace); +54 for the
// second deck.
constexpr CardId Card(std::int32_t suit, std::int32_t rank, bool second = false) {
  return suit * 13 + rank - 1 + (second ? 54 : 0);
}

TEST(PeMkBuryRule, KeepsTheLevelRankAndThePointAndPermanentTrumps) {
  constexpr std::int32_t level = 7;  // the eights
  struct Case {
    CardId card;
    bool buryable;
  } cases[] = {
      {Card(0, 3), true},   {Card(1, 5), true},  {Card(3, 13), true},  // four, six, ace
      {Card(0, 1), false},  {Card(2, 2), false},                       // two, three
      {Card(1, 4), false},  {Card(1, 9), false}, {Card(3, 12), false}, // five, ten, king
      {Card(2, level), false}, {52, false},      {107, false},         // level card, jokers
      {-1, false},          {108, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PeMkMayBury(c.card, level), c.buryable) << c.card;
  const CardId four[] = {Card(0, 3), Card(1, 5), Card(3, 13), Card(0, 3, true)};
  EXPECT_TRUE(PeMkIsValidBury(four, 4, level));
  EXPECT_FALSE(PeMkIsValidBury(four, 3, level));
  const CardId twice[] = {Card(0, 3), Card(0, 3), Card(1, 5), Card(3, 13)};
  EXPECT_FALSE(PeMkIsValidBury(twice, 4, level));
}

TEST(PeMkPickRule, EachGivenCardTakesADifferentTrumpSuitCardOfItsRank) {
  constexpr std::int32_t trump = 2, level = 13;
  const CardId bottom[] = {Card(2, 5), Card(2, 8), Card(0, 6), Card(2, 8, true)};  // trump 6, 9, 9; a plain 7
  struct Case {
    const char* what;
    std::vector<CardId> given;
    bool valid;
  } cases[] = {
      {"a six of another suit", {Card(1, 5)}, true},
      {"a six and a nine", {Card(1, 5), Card(3, 8)}, true},
      {"two nines for the two trump nines", {Card(1, 8), Card(3, 8)}, true},
      {"two sixes for one trump six", {Card(1, 5), Card(3, 5)}, false},
      {"a seven: the bottom's seven is not of the trump suit", {Card(1, 6)}, false},
      {"a trump-suit card", {Card(2, 5, true)}, false},
      {"a permanent trump", {Card(1, 4)}, false},
      {"no card", {}, false},
      {"five cards", {Card(1, 5), Card(3, 8), Card(1, 8), Card(0, 8), Card(3, 5)}, false},
  };
  for (const Case& c : cases) {
    CardId taken[4] = {-1, -1, -1, -1};
    EXPECT_EQ(PeMkIsValidPick(c.given.data(), static_cast<std::int32_t>(c.given.size()), bottom, trump, level, taken),
              c.valid)
        << c.what;
    if (!c.valid) continue;
    for (std::size_t i = 0; i < c.given.size(); ++i) {
      EXPECT_EQ(taken[i] % 54 % 13, c.given[i] % 54 % 13) << c.what;
    }
  }
  EXPECT_TRUE(PeMkBottomHasTrumpSuit(bottom, trump));
  EXPECT_FALSE(PeMkBottomHasTrumpSuit(bottom, 3));
}

TrumpShowRecord Show(std::int32_t chair, std::int32_t suit, std::vector<CardId> jokers, std::vector<CardId> cards) {
  return rules_test::MakeShow(chair, suit, jokers, cards);
}

TEST(PeMkShowRule, AShowIsJokersOfOneKindAndARunOfPairsFromTheHand) {
  const std::vector<CardId> hand = {52,          106,         53,          Card(1, 13), Card(1, 13, true),
                                    Card(1, 1),  Card(1, 1, true), Card(1, 12), Card(1, 12, true), Card(1, 3),
                                    Card(1, 3, true), Card(1, 5), Card(1, 5, true)};
  struct Case {
    const char* what;
    TrumpShowRecord show;
    bool valid;
  } cases[] = {
      {"a joker and a pair", Show(0, 1, {52}, {Card(1, 3), Card(1, 3, true)}), true},
      {"the ace below the two", Show(0, 1, {52}, {Card(1, 13), Card(1, 13, true), Card(1, 1), Card(1, 1, true)}), true},
      {"the ace above the king",
       Show(0, 1, {52, 106}, {Card(1, 12), Card(1, 12, true), Card(1, 13), Card(1, 13, true)}), true},
      {"pairs with a gap", Show(0, 1, {52}, {Card(1, 3), Card(1, 3, true), Card(1, 5), Card(1, 5, true)}), false},
      {"jokers of two kinds", Show(0, 1, {52, 53}, {Card(1, 3), Card(1, 3, true)}), false},
      {"no joker", Show(0, 1, {}, {Card(1, 3), Card(1, 3, true)}), false},
      {"a card of another suit", Show(0, 2, {52}, {Card(1, 3), Card(1, 3, true)}), false},
      {"a card not held", Show(0, 1, {52}, {Card(1, 4), Card(1, 4, true)}), false},
      {"one card twice", Show(0, 1, {52}, {Card(1, 3), Card(1, 3)}), false},
      {"an odd count", Show(0, 1, {52}, {Card(1, 3)}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PeMkIsWellFormedShow(c.show, hand.data(), static_cast<std::int32_t>(hand.size())), c.valid) << c.what;
}

TEST(PeMkShowRule, AShowBeatsWithAtLeastAsMuchAndMoreOfOne) {
  const TrumpShowRecord standing = Show(1, 2, {52}, {Card(2, 3), Card(2, 3, true), Card(2, 4), Card(2, 4, true)});
  struct Case {
    const char* what;
    TrumpShowRecord show;
    bool beats;
  } cases[] = {
      {"more jokers", Show(0, 0, {53, 107}, {Card(0, 6), Card(0, 6, true), Card(0, 7), Card(0, 7, true)}), true},
      {"a longer run", Show(0, 0, {53}, {Card(0, 6), Card(0, 6, true), Card(0, 7), Card(0, 7, true), Card(0, 8),
                                        Card(0, 8, true)}), true},
      {"the same", Show(0, 0, {53}, {Card(0, 6), Card(0, 6, true), Card(0, 7), Card(0, 7, true)}), false},
      {"more jokers, a shorter run", Show(0, 0, {53, 107}, {Card(0, 6), Card(0, 6, true)}), false},
      {"its own show strengthened", Show(1, 2, {52, 106}, {Card(2, 3), Card(2, 3, true), Card(2, 4), Card(2, 4, true)}),
       true},
      {"its own show in another suit",
       Show(1, 0, {52, 106}, {Card(0, 3), Card(0, 3, true), Card(0, 4), Card(0, 4, true)}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(PeMkShowBeats(c.show, standing), c.beats) << c.what;
  EXPECT_TRUE(PeMkShowBeats(standing, EmptyTrumpShow()));
}

}  // namespace
