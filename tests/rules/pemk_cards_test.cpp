/*
 * Checks the card model of two 54-card decks, ids 0 to 107: first suit and rank from an id, then
 * what is built on them, such as strength under a level rank and trump suit, sort keys, counts and
 * the lowest rank. The fixture builds a game table before each test, and the generic CardIndex is
 * expected to give the game's values with it. Expected values are written out by hand, and lists
 * also carry ids out of range to show that these are passed over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pemk_fixture.h"
#include "rules/pemk_cards.h"

namespace rules_test {
namespace {

using GameCards = GameTableTest;

TEST_F(GameCards, SuitAndRankOfEveryKindOfCard) {
  struct Case {
    CardId id;
    std::int32_t suit, rank;
  };
  // Plain cards run 13 to a suit from the two (rank 1) to the ace (rank 13), so id 51 is suit 3,
  // rank 13. Jokers form suit 4, and the second deck repeats the first 54 higher: 106 reads as 52.
  const std::vector<Case> cases = {
      {0, 0, kTwo},    {12, 0, kAce},   {13, 1, kTwo},  {51, 3, kAce},  {52, 4, 1},      {53, 4, 2},
      {54, 0, kTwo},   {106, 4, 1},     {107, 4, 2},    {3, 0, kFive},  {8, 0, kTen},    {11, 0, kKing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PeMkCardSuit(c.id, 0), c.suit) << c.id;
    // The second argument has no influence on the rank, so an arbitrary number must give the same
    // answer as 0.
    EXPECT_EQ(PeMkCardRank(c.id, 12345), c.rank) << c.id;
    EXPECT_EQ(CardIndex(c.id, 0), c.suit * 14 + c.rank) << "the installed index";
  }
  EXPECT_EQ(CardIndex(52, 0), 57);
  EXPECT_EQ(CardIndex(107, 0), 58);
}

TEST_F(GameCards, StrengthUnderLevelRankAndTrumpSuit) {
  struct Case {
    const char* what;
    CardId id;
    std::int32_t level, trump, strength;
  };
  // Plain cards score their rank plus 14 per band: the king (12) in band 2 gives 12 + 28 = 40.
  // Trump suit cards add 100, so that king gives 112. Fixed cards and level cards lie above, one
  // point higher in the trump suit. The level is decided first, so a five at level five scores
  // 199, not 179.
  const std::vector<Case> cases = {
      {"level card of the trump suit", Card(3, kAce), kAce, 3, 200},
      {"other level card", Card(0, kAce, 1), kAce, 3, 199},
      {"big joker", Card(kJokers, kBig), kAce, 3, 190},
      {"big joker, second deck", 107, kAce, 3, 190},
      {"small joker", 106, kAce, 3, 189},
      {"five of the trump suit", Card(3, kFive), kAce, 3, 180},
      {"other five", Card(0, kFive), kAce, 3, 179},
      {"three of the trump suit", Card(3, kThree), kAce, 3, 170},
      {"other three", Card(1, kThree), kAce, 3, 169},
      {"two of the trump suit", Card(3, kTwo), kAce, 3, 160},
      {"other two", Card(2, kTwo), kAce, 3, 159},
      {"king of the trump suit", Card(3, kKing), kAce, 3, 112},
      {"king of suit 2: band 2", Card(2, kKing), kAce, 3, 40},
      {"king of suit 0: band 0", Card(0, kKing), kAce, 3, 12},
      {"a level rank of five beats the fives", Card(1, kFive), kFive, 2, 199},
      {"a level rank of two: the two of the trump suit", Card(2, kTwo), kTwo, 2, 200},
      {"trump suit 0: suit 1 in band 0", Card(1, kSix), kAce, 0, kSix},
      {"trump suit 0: suit 3 in band 2", Card(3, kSix), kAce, 0, kSix + 28},
      {"trump suit 1: suit 3 in band 1", Card(3, kSix), kAce, 1, kSix + 14},
      {"trump suit 1: suit 2 in band 2", Card(2, kSix), kAce, 1, kSix + 28},
      {"trump suit 2: suit 0 in band 1", Card(0, kSix), kAce, 2, kSix + 14},
      {"no trump suit: suit 3 in band 3", Card(3, kKing), kSeven, -1, kKing + 42},
      {"no trump suit: an ace of suit 1", Card(1, kAce), kSeven, -1, 13 + 14},
      {"no trump suit: level card", Card(1, kSeven), kSeven, -1, 199},
      {"a suit value of 4 means no trump suit", Card(3, kKing), kSeven, 4, kKing + 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PeMkCardStrength(c.id, c.level, c.trump), c.strength) << c.what;
    // This maps an id to its second-deck copy: 51 becomes 105, while 107 stays 107.
    EXPECT_EQ(PeMkCardStrength(c.id % 54 + 54, c.level, c.trump), c.strength) << c.what << ": the other copy";
    EXPECT_EQ(PeMkCardOrder(c.id, c.level, c.trump), c.strength) << c.what;
  }
  // Without a trump suit no plain card reaches 100, and the plain cards
  // stay below 56 under any trump suit.
  for (std::int32_t trump = -1; trump <= 3; ++trump)
    for (CardId id = 0; id < 52; ++id) {
      const std::int32_t r = PeMkCardRank(id, 0);
      // Twos, threes and fives outrank plain cards under any trump, and nine is the level here, so
      // none of them belongs under the 56 limit. The highest card left is an ace in band 3: 13 +
      // 42 = 55.
      const bool permanent = r == 1 || r == 2 || r == 4 || r == kNine;
      if (permanent || PeMkCardSuit(id, 0) == trump) continue;
      EXPECT_LT(PeMkCardStrength(id, kNine, trump), 56) << id << " under " << trump;
    }
}

TEST_F(GameCards, SortKeysCountsAndMoves) {
  // A sort key has 15 places per suit, not the 14 of the index, which leaves a low place for the
  // ace: 1 x 15 + 13 = 28 here, and 15 for the same ace below the two.
  EXPECT_EQ(PeMkCardSortKey(Card(1, kAce)), 28);
  EXPECT_EQ(PeMkCardSortKey(52), 61);
  EXPECT_EQ(PeMkCardSortKey(107), 62);

  SortKeyCountTable t = {};
  const std::vector<CardId> cards = {Card(1, kAce), Card(1, kAce, 1), Card(0, kTwo), 52, 200, -1};
  CountCardsBySuitRank(cards.data(), static_cast<std::int32_t>(cards.size()), t);
  EXPECT_EQ(t[28], 2);
  EXPECT_EQ(t[15], 2) << "an ace counts again below the two";
  EXPECT_EQ(t[1], 1);
  EXPECT_EQ(t[61], 1);
  std::int32_t total = 0;
  for (std::int32_t v : t) total += v;
  // Two aces counted twice make 4, and the two and the joker add one each.
  EXPECT_EQ(total, 6) << "invalid ids are skipped";

  CardCountTable byIndex = {};
  CountCardsByIndex(cards.data(), static_cast<std::int32_t>(cards.size()), byIndex);
  EXPECT_EQ(byIndex[Ix(1, kAce)], 2);
  EXPECT_EQ(byIndex[57], 1);

  // Key 15 (the low place of the ace of suit 1) moves the aces of suit 1.
  std::vector<CardId> dest = {Card(2, kSix), -1, 44, -1};
  std::vector<CardId> source = {Card(1, kAce), Card(0, kAce), Card(1, kAce, 1)};
  EXPECT_EQ(MoveCardsWithKey(dest.data(), 4, source.data(), 3, 15), 2);
  EXPECT_EQ(dest, (std::vector<CardId>{Card(2, kSix), Card(1, kAce), Card(1, kAce, 1), -1}))
      << "appended behind the valid prefix; the id behind the gap is overwritten";
  EXPECT_EQ(source, (std::vector<CardId>{-1, Card(0, kAce), -1}));

  // Cards that do not fit stay in the source.
  std::vector<CardId> small = {Card(0, kSix), -1};
  std::vector<CardId> sixes = {Card(3, kSix), Card(3, kSix, 1)};
  // One place is free, so the first six moves and the second keeps its position in the source.
  EXPECT_EQ(MoveCardsWithKey(small.data(), 2, sixes.data(), 2, PeMkCardSortKey(Card(3, kSix))), 1);
  EXPECT_EQ(sixes, (std::vector<CardId>{-1, Card(3, kSix, 1)}));
}

TEST_F(GameCards, LowestRank) {
  struct Case {
    std::vector<CardId> cards;
    std::int32_t lowest;
  };
  // The ace reads as 0 beside two to five but stays high beside ten to king. Jokers answer 14 and
  // 15, above an ace, although their own ranks are 1 and 2. A list with no valid card gives -1.
  const std::vector<Case> cases = {
      {Singles({{0, kAce}, {0, kTwo}, {0, kThree}, {0, kFour}, {0, kFive}}), 0},
      {Singles({{0, kTen}, {0, kJack}, {0, kQueen}, {0, kKing}, {0, kAce}}), kTen},
      {{52, 53}, 14},
      {{107}, 15},
      {{-1, 200}, -1},
      {{}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetLowestRank(c.cards.data(), static_cast<std::int32_t>(c.cards.size())), c.lowest);
}

TEST_F(GameCards, ValidChairsAndIds) {
  EXPECT_EQ(IsValidChair(0), 1);
  EXPECT_EQ(IsValidChair(3), 1);
  EXPECT_EQ(IsValidChair(4), 0);
  EXPECT_EQ(IsValidChair(-1), 0);
  EXPECT_EQ(IsValidCardId(107), 1);
  EXPECT_EQ(IsValidCardId(108), 0);
  EXPECT_EQ(IsValidCardId(-1), 0);
}

}  // namespace
}  // namespace rules_test
