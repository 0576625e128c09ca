#include <gtest/gtest.h>

#include <vector>

#include "pemk_fixture.h"

namespace rules_test {
namespace {

// Level rank ace, trump suit 3, as in the follow tests.
class GameHints : public GameTableTest {
 protected:
  GameHints() {
    table().m_nLevelRank = kAce;
    table().m_nTrumpSuit = 3;
  }

  std::vector<CardId> Hint(const std::vector<CardId>& hand, const ThrowBlock& lead) {
    std::vector<CardId> out(30, -1);
    std::int32_t count = 0;
    table().FindHintCards(hand.data(), Size(hand), out.data(), &count, lead);
    EXPECT_EQ(Size(Listed(out.data(), Size(out))), count) << "the count names the listed cards";
    return Sorted(Listed(out.data(), count));
  }

  std::vector<CardId> FollowHint(const std::vector<CardId>& hand, const ThrowBlock& lead, std::int32_t* answer) {
    std::vector<CardId> out(hand.size(), 99);
    *answer = table().FindFollowHint(hand.data(), Size(hand), out.data(), lead);
    return Sorted(Listed(out.data(), Size(out)));
  }
};

TEST_F(GameHints, ReminderAndSuggestion) {
  struct Case {
    const char* what;
    ThrowBlock lead;
    std::vector<CardId> hand, hint, follow;
  };
  const ThrowBlock single = Block(SHAPE_SINGLE, {Card(2, kSix)});
  const ThrowBlock pair = Block(SHAPE_PAIR, Both(2, kSix));
  const ThrowBlock pairRun = Block(SHAPE_PAIR_RUN, Join(Both(1, kSix), Both(1, kSeven)));
  const ThrowBlock straight =
      Block(SHAPE_STRAIGHT, Singles({{0, kSix}, {0, kSeven}, {0, kEight}, {0, kNine}, {0, kTen}}));
  const ThrowBlock fourSuits = Block(SHAPE_FOUR_SUITS, FourSuits(kSix));
  const ThrowBlock fourPairs = Block(SHAPE_FOUR_PAIRS, Join(FourSuits(kSeven), FourSuits(kSeven, 1)));
  const ThrowBlock trumpFourSuits = Block(SHAPE_TRUMP_FOUR_SUITS, FourSuits(kFive));
  const ThrowBlock trumpRun = Block(SHAPE_TRUMP_FOUR_SUITS_RUN, Join(FourSuits(kTwo), FourSuits(kThree)));
  const ThrowBlock run = Block(SHAPE_FOUR_SUITS_RUN, Join(FourSuits(kSix), FourSuits(kSeven)));
  const std::vector<CardId> twoPairs = Join(Join(Both(2, kNine), Both(2, kQueen)), Singles({{0, kSeven}}));
  const std::vector<CardId> onePair = Join(Join(Singles({{2, kQueen}}), Both(2, kNine)), Singles({{0, kSeven}}));
  const std::vector<CardId> sevenNine = Singles({{2, kSeven}, {0, kKing}, {2, kNine}});
  const std::vector<CardId> runHand = Join(Join(Singles({{1, kKing}}), Join(Both(1, kNine), Both(1, kTen))),
                                           Singles({{1, kFour}, {0, kSeven}}));
  const std::vector<CardId> pairsApart =
      Join(Join(Singles({{1, kKing}}), Join(Both(1, kFour), Both(1, kNine))), Singles({{1, kQueen}}));
  const std::vector<CardId> straightHand =
      Singles({{0, kFour}, {0, kSix}, {0, kSeven}, {0, kEight}, {0, kNine}, {0, kTen}, {0, kKing}});
  const std::vector<CardId> noSet = Join(Singles({{0, kKing}, {0, kFour}, {1, kQueen}, {2, kSeven}, {3, kSix}}), {53});
  const std::vector<CardId> noFourPairs =
      Join(Join(Join(Both(0, kNine), Singles({{0, kKing}, {1, kQueen}, {1, kJack}})), Both(2, kTen)),
           Join(Singles({{3, kSix}}), {53}));
  const std::vector<CardId> fewTrumps = Join({53}, Singles({{3, kKing}, {0, kTwo}, {1, kAce}, {0, kSeven}, {1, kEight}}));
  const std::vector<CardId> twosThrees = Join(Join(FourSuits(kTwo), FourSuits(kThree)), Singles({{0, kSeven}}));
  const std::vector<CardId> setsApart = Join(Join(FourSuits(kNine), FourSuits(kJack)), Singles({{0, kFour}}));
  const std::vector<Case> cases = {
      {"single: one card of the suit", single, Singles({{2, kNine}, {0, kSeven}, {1, kEight}}),
       Singles({{2, kNine}}), Singles({{2, kNine}})},
      {"single: three cards of the suit, the weakest", single,
       Singles({{0, kSeven}, {2, kJack}, {2, kNine}, {2, kQueen}}), {}, Singles({{2, kNine}})},
      {"single: none of the suit", single, Singles({{0, kSeven}, {1, kEight}}), {}, Singles({{0, kSeven}})},
      {"pair: two pairs of the suit", pair, twoPairs, {}, Both(2, kNine)},
      {"pair: one pair of the suit", pair, onePair, Both(2, kNine), Both(2, kNine)},
      {"pair: a seven and a nine", pair, sevenNine, Singles({{2, kSeven}, {2, kNine}}),
       Singles({{2, kSeven}, {2, kNine}})},
      {"pair: one card of the suit", pair, Singles({{0, kKing}, {2, kSeven}, {1, kEight}}), Singles({{2, kSeven}}),
       Singles({{2, kSeven}, {0, kKing}})},
      {"pair run: a run of the suit", pairRun, runHand, Join(Both(1, kNine), Both(1, kTen)),
       Join(Both(1, kNine), Both(1, kTen))},
      {"pair run: two pairs apart", pairRun, pairsApart, Join(Both(1, kFour), Both(1, kNine)),
       Join(Both(1, kFour), Both(1, kNine))},
      {"pair run: short of the suit", pairRun, Singles({{1, kKing}, {1, kQueen}, {1, kNine}, {0, kSeven}, {2, kEight}}),
       Singles({{1, kKing}, {1, kQueen}, {1, kNine}}), Singles({{1, kKing}, {1, kQueen}, {1, kNine}, {0, kSeven}})},
      {"straight: a straight of the suit", straight, straightHand,
       Singles({{0, kSix}, {0, kSeven}, {0, kEight}, {0, kNine}, {0, kTen}}),
       Singles({{0, kSix}, {0, kSeven}, {0, kEight}, {0, kNine}, {0, kTen}})},
      {"four suits: a set held", fourSuits, Join(FourSuits(kNine), Singles({{0, kKing}})), FourSuits(kNine),
       FourSuits(kNine)},
      {"four suits: the best of each group", fourSuits, noSet,
       Join(Singles({{0, kKing}, {1, kQueen}, {2, kSeven}}), {53}),
       Join(Singles({{0, kKing}, {1, kQueen}, {2, kSeven}}), {53})},
      {"four pairs: a pair or two cards of each group", fourPairs, noFourPairs,
       Join(Join(Join(Both(0, kNine), Singles({{1, kQueen}, {1, kJack}})), Both(2, kTen)),
            Join(Singles({{3, kSix}}), {53})),
       Join(Join(Join(Both(0, kNine), Singles({{1, kQueen}, {1, kJack}})), Both(2, kTen)),
            Join(Singles({{3, kSix}}), {53}))},
      {"trump four suits: the trumps from the back", trumpFourSuits, fewTrumps,
       Join({53}, Singles({{3, kKing}, {0, kTwo}, {1, kAce}})), Join({53}, Singles({{3, kKing}, {0, kTwo}, {1, kAce}}))},
      {"trump four-suit run held", trumpRun, twosThrees, Join(FourSuits(kTwo), FourSuits(kThree)),
       Join(FourSuits(kTwo), FourSuits(kThree))},
      {"four-suit sets not in a run", run, setsApart, Join(FourSuits(kNine), FourSuits(kJack)),
       Join(FourSuits(kNine), FourSuits(kJack))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hint(c.hand, c.lead), Sorted(c.hint)) << c.what;
    std::int32_t answer = 0;
    EXPECT_EQ(FollowHint(c.hand, c.lead, &answer), Sorted(c.follow)) << c.what;
    EXPECT_EQ(answer, 1) << c.what;
  }
}

TEST_F(GameHints, NoSuggestionForAnotherLead) {
  const std::vector<CardId> hand = Singles({{0, kSeven}, {1, kEight}});
  const ThrowBlock lead = Block(SHAPE_UNMATCHED, {Card(0, kSix)});
  std::int32_t answer = 1;
  std::vector<CardId> out(hand.size(), 99);
  answer = table().FindFollowHint(hand.data(), Size(hand), out.data(), lead);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(out, (std::vector<CardId>{99, 99})) << "untouched";
  EXPECT_EQ(Hint(hand, lead), std::vector<CardId>{});
}

TEST_F(GameHints, ListsStayWithinTheHand) {
  // A lead block that claims 64 cards: the suggestion takes the whole hand
  // and no more; a count already in the list is kept.
  ThrowBlock lead = Block(SHAPE_PAIR, Both(2, kSix));
  lead.nCount = 64;
  const std::vector<CardId> hand = Singles({{2, kSeven}, {0, kKing}, {2, kNine}});
  std::vector<CardId> out(3, 99);
  EXPECT_EQ(table().FindFollowHint(hand.data(), Size(hand), out.data(), lead), 1);
  EXPECT_EQ(Sorted(out), Sorted(hand));

  std::vector<CardId> listed = {Card(1, kSix), -1, -1, -1};
  std::int32_t count = 1;
  table().FindHintCards(hand.data(), Size(hand), listed.data(), &count, Block(SHAPE_PAIR, Both(2, kSix)));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(listed, (std::vector<CardId>{Card(1, kSix), Card(2, kNine), Card(2, kSeven), -1}))
      << "appended behind the count, from the back of the suit";
}

TEST_F(GameHints, ShapeTestsOfAHand) {
  struct Case {
    const char* what;
    std::vector<CardId> cards;
    std::int32_t straight5, pairRun4;
  };
  const std::vector<Case> cases = {
      {"10-J-Q-K-A", Singles({{1, kTen}, {1, kJack}, {1, kQueen}, {1, kKing}, {1, kAce}}), 1, 0},
      {"A-2-3-4-5", Singles({{2, kAce}, {2, kTwo}, {2, kThree}, {2, kFour}, {2, kFive}}), 1, 0},
      {"10-J-Q-K", Singles({{1, kTen}, {1, kJack}, {1, kQueen}, {1, kKing}}), 0, 0},
      {"across two suits", Singles({{1, kQueen}, {1, kKing}, {1, kAce}, {2, kTwo}, {2, kThree}}), 0, 0},
      {"pairs of king and ace", Join(Both(0, kKing), Both(0, kAce)), 0, 1},
      {"pairs of ace and two", Join(Both(0, kAce), Both(0, kTwo)), 0, 1},
      {"pairs of both jokers", {52, 106, 53, 107}, 0, 1},
      {"one pair", Both(0, kKing), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPeMkTable::HasStraight(c.cards.data(), Size(c.cards), 5), c.straight5) << c.what;
    EXPECT_EQ(CPeMkTable::HasPairRun(c.cards.data(), Size(c.cards), 4), c.pairRun4) << c.what;
  }
  const std::vector<CardId> twoRanks = Join(FourSuits(kEight), Singles({{0, kSix}}));
  EXPECT_EQ(table().HasFourSuitSet(twoRanks.data(), Size(twoRanks), 0), 1);
  EXPECT_EQ(table().HasFourSuitSet(twoRanks.data(), Size(twoRanks), 1), 0);
}

TEST_F(GameHints, Extraction) {
  std::vector<CardId> hand = Join(Singles({{0, kThree}, {0, kFour}, {0, kFive}, {0, kSix}, {0, kSeven}, {2, kEight}}),
                                  Singles({{1, kNine}, {1, kTen}, {1, kJack}, {1, kQueen}, {1, kKing}}));
  std::vector<CardId> out(30, -1);
  std::int32_t count = 0;
  table().ExtractStraights(hand.data(), Size(hand), out.data(), &count);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(std::vector<CardId>(out.begin(), out.begin() + 5),
            Singles({{0, kThree}, {0, kFour}, {0, kFive}, {0, kSix}, {0, kSeven}}))
      << "the first run first";
  EXPECT_EQ(Listed(hand.data(), Size(hand)), Singles({{2, kEight}}));

  std::vector<CardId> sets = Join(Join(FourSuits(kEight), FourSuits(kEight, 1)), Singles({{0, kKing}}));
  count = 0;
  std::fill(out.begin(), out.end(), -1);
  table().ExtractFourSuitSets(sets.data(), Size(sets), out.data(), &count);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(Sorted(Listed(out.data(), count)), Sorted(Join(FourSuits(kEight), FourSuits(kEight, 1))));
  EXPECT_EQ(Listed(sets.data(), Size(sets)), Singles({{0, kKing}}));

  std::vector<CardId> pairs =
      Join(Join(Join(Both(0, kAce), Both(0, kTwo)), Join(Both(1, kNine), Both(1, kTen))),
           Join(Both(1, kJack), Singles({{2, kFive}})));
  count = 0;
  std::fill(out.begin(), out.end(), -1);
  table().ExtractPairRuns(pairs.data(), Size(pairs), out.data(), &count);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(Sorted(std::vector<CardId>(out.begin(), out.begin() + 4)), Sorted(Join(Both(0, kAce), Both(0, kTwo))))
      << "the ace below the two";
  EXPECT_EQ(Listed(pairs.data(), Size(pairs)), Singles({{2, kFive}}));
}

TEST_F(GameHints, ServerFollowChoice) {
  struct Case {
    const char* what;
    std::vector<CardId> hand;
    std::int32_t suit, k;
    std::vector<CardId> chosen;
  };
  const std::vector<Case> cases = {
      {"none of the suit: the first cards", Singles({{0, kSeven}, {2, kNine}, {0, kKing}}), 1, 2,
       Singles({{0, kSeven}, {2, kNine}})},
      {"few of the suit: all of them, then others", Singles({{0, kSeven}, {1, kEight}, {2, kNine}, {1, kKing}}), 1, 3,
       Singles({{1, kEight}, {1, kKing}, {0, kSeven}})},
      {"a pair of the suit first", Join(Join(Singles({{1, kKing}}), Both(1, kNine)), Join(Both(1, kSix), Singles({{1, kQueen}}))),
       1, 2, Both(1, kSix)},
      {"a pair and a card of the suit", Join(Join(Singles({{1, kKing}}), Both(1, kNine)), Join(Both(1, kSix), Singles({{1, kQueen}}))),
       1, 3, Join(Both(1, kSix), Singles({{1, kKing}}))},
      {"trumps of the trump suit", Join({53}, Singles({{1, kFive}, {0, kSeven}, {3, kKing}})), 3, 2,
       Join({53}, Singles({{1, kFive}}))},
  };
  for (const Case& c : cases) {
    std::vector<CardId> out(c.hand.size(), 99);
    EXPECT_EQ(table().ChooseFollowCards(c.hand.data(), Size(c.hand), out.data(), c.suit, c.k, nullptr, 3, kAce), 1);
    EXPECT_EQ(Listed(out.data(), Size(out)), c.chosen) << c.what;
  }
}

}  // namespace
}  // namespace rules_test
