/*
 * Pins how the card table ranks cards, first by single card indexes, then by count tables, card id
 * lists and whole combinations. The tests build tables with the rule bits under test and pass the
 * trump suit and rank into most calls, so those answers don't hang on a game in progress.
 * Comparisons answer from the first card's side: 1 when it stands, 0 for equals, -1 when the
 * second beats it, and -2 where the question doesn't apply. Since rule bits belong to the table
 * and not to the call, a table-driven test builds a new table for each row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "card_table_fixture.h"

namespace rules_test {
namespace {

using CardOrderTest = CardTableTest;

// Card indexes, not card ids: suit 4 starts at 4 * 14 = 56, so its ranks 1 and 2 land on 57 and
// 58.
constexpr std::int32_t kSmallJoker = 57, kBigJoker = 58;

// The list names just one off-suit five. Two of them rank as equals and the first one given wins,
// so a second entry would break the reversed check below.
TEST_F(CardOrderTest, TheOrderUnderATrumpSuitAndRank) {
  auto table = MakeCardTable();
  // Trump suit 2, trump rank five, highest first.
  const std::vector<std::int32_t> order = {kBigJoker,      kSmallJoker,    Ix(2, kFive), Ix(0, kFive),
                                           Ix(2, kAce),    Ix(2, kTwo),    Ix(3, kAce),  Ix(3, kSix),
                                           Ix(3, kFour),   Ix(1, kKing),   Ix(0, kAce),  Ix(0, kTwo)};
  // Compares each entry with all the later ones, 66 pairs for 12 entries, and not merely with its
  // neighbour. That way an order that holds step by step but fails between distant cards still
  // shows up.
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      EXPECT_EQ(table->CompareCards(order[i], order[j], 0, 0, 2, kFive), 1) << i << " over " << j;
      // The swapped call has to give the opposite sign. With the third argument 0, plain suits are
      // ordered by suit number, so even the king of suit 1 and the ace of suit 0 have a fixed
      // order.
      EXPECT_EQ(table->CompareCards(order[j], order[i], 0, 0, 2, kFive), -1) << j << " under " << i;
    }
  }
  // The other off-suit fives stand beside the five of suit 0.
  for (std::int32_t suit : {1, 3}) {
    // These two checks bracket the fives of suits 1 and 3: above the highest plain trump, below
    // the trump suit's own five.
    EXPECT_EQ(table->CompareCards(Ix(suit, kFive), Ix(2, kAce), 0, 0, 2, kFive), 1);
    EXPECT_EQ(table->CompareCards(Ix(suit, kFive), Ix(2, kFive), 0, 0, 2, kFive), -1);
  }
}

// Shows that CompareCards is not a plain ordering. With holding set, cards of two different plain
// suits answer 1 whichever comes first, because neither can beat the other. Without it the suit
// number decides, so the ace of suit 0 loses to the two of suit 1. Callers that need a strict
// order must leave holding at 0 and still expect 1 both ways for off-suit trump-rank cards.
TEST_F(CardOrderTest, ComparisonCases) {
  struct Case {
    const char* what;
    // a and b are card indexes. holding and run go into the call as its third and fourth
    // arguments, and run has an effect only together with a rule bit of the table.
    std::int32_t a, b, holding, run;
    // Rule bits for the table's construction; they are not an argument of the comparison.
    std::uint32_t options;
    // A ts of 4, the jokers' suit, stands for a game without a trump suit; the trump-rank cards
    // and jokers are then the trumps.
    std::int32_t ts, tr, expected;
  };
  // The run rows need two switches at once. With RULE_TRUMP_RANK_IN_SUIT and run = 1, the five of
  // suit 2 (index 32) drops to its natural place between the four (31) and the six (33), so
  // against the six it answers -1. With either switch missing it stays above the plain trumps and
  // answers 1. Copies of the same index answer 0 even when holding is set.
  const std::vector<Case> cases = {
      {"copies are equal", Ix(1, kKing), Ix(1, kKing), 0, 0, 0, 2, kFive, 0},
      {"copies are equal holding", Ix(1, kKing), Ix(1, kKing), 1, 1, 0, 2, kFive, 0},
      {"trump-rank copies are equal", Ix(0, kFive), Ix(0, kFive), 1, 0, 0, 2, kFive, 0},
      {"off-suit fives: the first wins", Ix(0, kFive), Ix(3, kFive), 0, 0, 0, 2, kFive, 1},
      {"off-suit fives: either order", Ix(3, kFive), Ix(0, kFive), 0, 0, 0, 2, kFive, 1},
      {"plain suits holding", Ix(0, kTwo), Ix(1, kAce), 1, 0, 0, 2, kFive, 1},
      {"plain suits holding, other order", Ix(1, kAce), Ix(0, kTwo), 1, 0, 0, 2, kFive, 1},
      {"plain suits by suit number", Ix(0, kAce), Ix(1, kTwo), 0, 0, 0, 2, kFive, -1},
      {"plain suits by suit number, other order", Ix(1, kTwo), Ix(0, kAce), 0, 0, 0, 2, kFive, 1},
      {"same plain suit by rank holding", Ix(1, kTen), Ix(1, kJack), 1, 0, 0, 2, kFive, -1},
      {"no trump suit: a five over an ace", Ix(1, kFive), Ix(3, kAce), 0, 0, 0, 4, kFive, 1},
      {"no trump suit: a five under the small joker", Ix(1, kFive), kSmallJoker, 0, 0, 0, 4, kFive, -1},
      {"no trump suit: a five under the big joker", Ix(1, kFive), kBigJoker, 0, 0, 0, 4, kFive, -1},
      {"no trump suit: fives are equals", Ix(1, kFive), Ix(2, kFive), 0, 0, 0, 4, kFive, 1},
      {"run flag in suit: five over four", Ix(2, kFive), Ix(2, kFour), 0, 1, RULE_TRUMP_RANK_IN_SUIT, 2, kFive, 1},
      {"run flag in suit: five under six", Ix(2, kFive), Ix(2, kSix), 0, 1, RULE_TRUMP_RANK_IN_SUIT, 2, kFive, -1},
      {"run flag in suit: off-suit five over it", Ix(0, kFive), Ix(2, kFive), 0, 1, RULE_TRUMP_RANK_IN_SUIT, 2,
       kFive, 1},
      {"without the run flag the rule does not move it", Ix(2, kFive), Ix(2, kSix), 0, 0, RULE_TRUMP_RANK_IN_SUIT,
       2, kFive, 1},
      {"the run flag alone does not move it", Ix(2, kFive), Ix(2, kSix), 0, 1, 0, 2, kFive, 1},
      {"big joker holding", kBigJoker, kBigJoker, 1, 0, 0, 2, kFive, 0},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    EXPECT_EQ(table->CompareCards(c.a, c.b, c.holding, c.run, c.ts, c.tr), c.expected) << c.what;
  }
}

// CompareFixedTrumps treats equality differently from CompareCards: with holding set, two big
// jokers give 1 here and 0 there. Its -2 must be told apart from -1, as it says that a card is
// outside the fixed trumps and not that it lost.
TEST_F(CardOrderTest, FixedTrumpComparison) {
  auto table = MakeCardTable();
  EXPECT_EQ(table->CompareFixedTrumps(4, kBig, 4, kBig, 1, 0, 2, kFive), 1) << "equal, holding";
  EXPECT_EQ(table->CompareFixedTrumps(4, kBig, 4, kBig, 0, 0, 2, kFive), 0);
  EXPECT_EQ(table->CompareFixedTrumps(4, kSmall, 4, kBig, 0, 0, 2, kFive), -1);
  EXPECT_EQ(table->CompareFixedTrumps(2, kFive, 4, kSmall, 0, 0, 2, kFive), -1);
  EXPECT_EQ(table->CompareFixedTrumps(1, kFive, 2, kFive, 0, 0, 2, kFive), -1);
  // The ace of suit 1 is a plain card here, so the answer is -2 although the second card is a
  // fixed trump.
  EXPECT_EQ(table->CompareFixedTrumps(1, kAce, 2, kFive, 0, 0, 2, kFive), -2) << "not a fixed trump";
  auto inSuit = MakeCardTable(RULE_TRUMP_RANK_IN_SUIT);
  // Under the rule and the run flag, the five of suit 2 returns to its suit while the five of suit
  // 1 stays a fixed trump. The remaining one therefore wins when it comes first, and the swapped
  // call gives -2.
  EXPECT_EQ(inSuit->CompareFixedTrumps(1, kFive, 2, kFive, 0, 1, 2, kFive), 1);
  EXPECT_EQ(inSuit->CompareFixedTrumps(2, kFive, 1, kFive, 0, 1, 2, kFive), -2) << "left the fixed trumps";
  // Against a joker the five that returned to its suit still answers -1, so -2 can't be relied on
  // to spot such a card.
  EXPECT_EQ(inSuit->CompareFixedTrumps(2, kFive, 4, kSmall, 0, 1, 2, kFive), -1);
}

// The three questions narrow step by step. The five of suit 2 is a trump, is a fixed trump unless
// rule and run flag put it back in its suit, and is no off-suit trump-rank card, since it belongs
// to the trump suit.
TEST_F(CardOrderTest, TrumpMembership) {
  auto table = MakeCardTable(RULE_TRUMP_RANK_IN_SUIT);
  EXPECT_EQ(table->IsTrump(2, kFive, 2, kFive), 1);
  EXPECT_EQ(table->IsFixedTrump(2, kFive, 0, 2, kFive), 1);
  EXPECT_EQ(table->IsFixedTrump(2, kFive, 1, 2, kFive), 0) << "the run flag keeps it in its suit";
  EXPECT_EQ(table->IsFixedTrump(0, kFive, 1, 2, kFive), 1);
  EXPECT_EQ(table->IsOffSuitTrumpRank(0, kFive, 1, 2, kFive), 1);
  EXPECT_EQ(table->IsOffSuitTrumpRank(2, kFive, 0, 2, kFive), 0);
  // The small joker has rank number 1, the same as a two. With trump rank 1 a bare rank comparison
  // would take it for an off-suit trump-rank card, so suit 4 has to be excluded.
  EXPECT_EQ(table->IsOffSuitTrumpRank(4, kSmall, 0, 2, kSmall), 0);
  EXPECT_EQ(table->IsTrump(0, kAce, 2, kFive), 0);
  EXPECT_EQ(table->IsTrump(0, kAce, 4, kFive), 0);
  EXPECT_EQ(table->IsTrump(4, kSmall, 4, kFive), 1);
}

// Asks whether b is the very next step above a. With trump suit 2 and trump rank five the upper
// chain runs from the trump ace to an off-suit five, the trump suit's five, the small joker and
// the big joker. Direction counts, and a skipped step gives 0: the trump ace does not lead
// straight to the trump suit's five.
TEST_F(CardOrderTest, SuccessorCasesPerRuleBit) {
  struct Case {
    const char* what;
    std::int32_t a, b, run;
    std::uint32_t options;
    std::int32_t ts, tr, expected;
  };
  // Each rule bit cuts or moves particular links. RULE_NO_RUN_ACROSS_TRUMP_RANK parts the four
  // from the six. RULE_NO_FIXED_TRUMP_RUN cuts the links into and between the fives, yet small
  // joker to big joker still counts. RULE_TRUMP_RANK_IN_SUIT with run = 1 puts the trump suit's
  // five between four and six, so an off-suit five then leads directly to the small joker. Two
  // off-suit fives share one step and never follow each other.
  const std::vector<Case> cases = {
      {"across the trump rank", Ix(0, kFour), Ix(0, kSix), 0, 0, 2, kFive, 1},
      {"across the trump rank, not consecutive", Ix(0, kFour), Ix(0, kSix), 0, RULE_NO_RUN_ACROSS_TRUMP_RANK, 2,
       kFive, 0},
      {"plain neighbours", Ix(0, kKing), Ix(0, kAce), 0, 0, 2, kFive, 1},
      {"plain, a rank missing", Ix(0, kTen), Ix(0, kQueen), 0, 0, 2, kFive, 0},
      {"plain, another suit", Ix(0, kAce), Ix(1, kTwo), 0, 0, 2, kFive, 0},
      {"plain to a trump", Ix(0, kAce), Ix(2, kTwo), 0, 0, 2, kFive, 0},
      {"the same index", Ix(0, kKing), Ix(0, kKing), 0, 0, 2, kFive, 0},
      {"trump suit neighbours", Ix(2, kSix), Ix(2, kSeven), 0, 0, 2, kFive, 1},
      {"trump suit across the trump rank", Ix(2, kFour), Ix(2, kSix), 0, 0, 2, kFive, 1},
      {"trump suit across, not consecutive", Ix(2, kFour), Ix(2, kSix), 0, RULE_NO_RUN_ACROSS_TRUMP_RANK, 2, kFive,
       0},
      {"top plain trump to an off-suit five", Ix(2, kAce), Ix(0, kFive), 1, 0, 2, kFive, 1},
      {"top plain trump, no fixed-trump runs", Ix(2, kAce), Ix(0, kFive), 1, RULE_NO_FIXED_TRUMP_RUN, 2, kFive, 0},
      {"not the top plain trump", Ix(2, kKing), Ix(0, kFive), 1, 0, 2, kFive, 0},
      {"top plain trump to the trump suit's five", Ix(2, kAce), Ix(2, kFive), 1, 0, 2, kFive, 0},
      {"off-suit five to the trump suit's five", Ix(0, kFive), Ix(2, kFive), 1, 0, 2, kFive, 1},
      {"off-suit five to the trump suit's five, no fixed runs", Ix(0, kFive), Ix(2, kFive), 1,
       RULE_NO_FIXED_TRUMP_RUN, 2, kFive, 0},
      {"two off-suit fives", Ix(0, kFive), Ix(1, kFive), 1, 0, 2, kFive, 0},
      {"the trump suit's five to the small joker", Ix(2, kFive), kSmallJoker, 1, 0, 2, kFive, 1},
      {"small joker to big joker", kSmallJoker, kBigJoker, 1, 0, 2, kFive, 1},
      {"small joker to big joker, no fixed runs", kSmallJoker, kBigJoker, 1, RULE_NO_FIXED_TRUMP_RUN, 2, kFive, 1},
      {"big joker to small joker", kBigJoker, kSmallJoker, 1, 0, 2, kFive, 0},
      {"a fixed trump to a plain trump", Ix(0, kFive), Ix(2, kAce), 1, 0, 2, kFive, 0},
      {"in suit: four to five of the trump suit", Ix(2, kFour), Ix(2, kFive), 1, RULE_TRUMP_RANK_IN_SUIT, 2, kFive,
       1},
      {"in suit: five to six of the trump suit", Ix(2, kFive), Ix(2, kSix), 1, RULE_TRUMP_RANK_IN_SUIT, 2, kFive, 1},
      {"in suit: top plain trump to an off-suit five", Ix(2, kAce), Ix(0, kFive), 1, RULE_TRUMP_RANK_IN_SUIT, 2,
       kFive, 1},
      {"in suit: off-suit five to the small joker", Ix(0, kFive), kSmallJoker, 1, RULE_TRUMP_RANK_IN_SUIT, 2, kFive,
       1},
      {"in suit: the trump suit's five left the chain", Ix(2, kFive), kSmallJoker, 1, RULE_TRUMP_RANK_IN_SUIT, 2,
       kFive, 0},
      {"in suit, without the run flag", Ix(0, kFive), kSmallJoker, 0, RULE_TRUMP_RANK_IN_SUIT, 2, kFive, 0},
      {"no trump suit: a five to the small joker", Ix(1, kFive), kSmallJoker, 1, 0, 4, kFive, 1},
      {"no trump suit: no plain trumps", Ix(0, kAce), Ix(1, kFive), 1, 0, 4, kFive, 0},
      {"trump rank ace: the king tops the trump suit", Ix(2, kKing), Ix(0, kAce), 1, 0, 2, kAce, 1},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    EXPECT_EQ(table->IsSuccessorIndex(c.a, c.b, c.run, c.ts, c.tr), c.expected) << c.what;
  }
}

// The step functions answer the next index or -1 for no such card. They jump over the trump rank:
// from the four of suit 0, index 3, the next is the six, index 5. With trump suit 4 there are no
// plain trumps, so both the step and the highest plain trump are -1.
TEST_F(CardOrderTest, PlainAndTrumpSteps) {
  auto table = MakeCardTable();
  EXPECT_EQ(table->NextPlainIndexInSuit(Ix(0, kFour), 2, kFive), Ix(0, kSix));
  EXPECT_EQ(table->NextPlainIndexInSuit(Ix(0, kAce), 2, kFive), -1);
  EXPECT_EQ(table->NextPlainTrumpIndex(Ix(2, kFour), 0, 2, kFive), Ix(2, kSix));
  EXPECT_EQ(table->NextPlainTrumpIndex(Ix(2, kFour), 0, 4, kFive), -1);
  EXPECT_EQ(table->GetHighestPlainTrumpIndex(0, 2, kFive), Ix(2, kAce));
  // With aces as trump rank, the ace of suit 2 is a fixed trump, and the king at index 40 becomes
  // the top plain trump.
  EXPECT_EQ(table->GetHighestPlainTrumpIndex(0, 2, kAce), Ix(2, kKing));
  EXPECT_EQ(table->GetHighestPlainTrumpIndex(0, 4, kFive), -1);
  EXPECT_EQ(table->IsAcrossTrumpRank(0, kFour, 0, kSix, 2, kFive), 1);
  EXPECT_EQ(table->IsAcrossTrumpRank(0, kFour, 0, kFive, 2, kFive), 0);
}

// The answers for nothing found differ. FindHighestIndex gives -1 and FindLowestIndex gives 0,
// which can't be a card because ranks start at 1. FindLowestCard must use -1, since id 0 is a real
// card.
TEST_F(CardOrderTest, ExtremesOfCountTables) {
  auto table = MakeCardTable();
  const CountArray empty{};
  EXPECT_EQ(table->FindHighestIndex(empty.data(), 0, 2, kFive), -1);
  EXPECT_EQ(table->FindLowestIndex(empty.data(), 0, 2, kFive), 0);
  const CountArray mixed = Counts({{Ix(0, kFive), 1}, {Ix(3, kFive), 1}, {Ix(2, kAce), 2}, {Ix(1, kTwo), 1}});
  EXPECT_EQ(table->FindHighestIndex(mixed.data(), 0, 2, kFive), Ix(3, kFive)) << "of equals, the later one";
  EXPECT_EQ(table->FindLowestIndex(mixed.data(), 0, 2, kFive), Ix(1, kTwo));
  // Gaps of -1 may stand anywhere in the list and are skipped. The king of suit 0 is lower than
  // the two of suit 1, because the suit number decides before the rank.
  const CardId ids[] = {-1, Card(2, kAce), Card(0, kKing), Card(1, kTwo, 1), -1};
  EXPECT_EQ(table->FindLowestCard(ids, 5, 0, 2, kFive), Card(0, kKing)) << "plain suits by suit number";
  const CardId none[] = {-1, -1};
  EXPECT_EQ(table->FindLowestCard(none, 2, 0, 2, kFive), -1);
}

// A suit class is the suit a card counts as in play: fixed trumps join the trump suit, whatever is
// printed on them. GetSingleSuitClass gives -1 both for an empty table and for mixed classes, so a
// caller can't read -1 as empty.
TEST_F(CardOrderTest, SuitClasses) {
  auto table = MakeCardTable();
  EXPECT_EQ(table->GetIndexSuitClass(Ix(0, kFive), 2, kFive), 2);
  EXPECT_EQ(table->GetIndexSuitClass(kSmallJoker, 2, kFive), 2);
  EXPECT_EQ(table->GetIndexSuitClass(Ix(0, kSix), 2, kFive), 0);
  EXPECT_EQ(table->GetCardSuitClass(Card(1, kFive, 1), 2, kFive), 2);

  const CountArray empty{};
  EXPECT_EQ(table->GetSingleSuitClass(empty.data(), 2, kFive), -1);
  const CountArray trumps = Counts({{kSmallJoker, 1}, {Ix(2, kThree), 1}});
  EXPECT_EQ(table->GetSingleSuitClass(trumps.data(), 2, kFive), 2);
  const CountArray two = Counts({{Ix(0, kAce), 1}, {Ix(1, kAce), 1}});
  EXPECT_EQ(table->GetSingleSuitClass(two.data(), 2, kFive), -1);
  const CountArray plain = Counts({{Ix(1, kAce), 2}, {Ix(1, kTwo), 1}});
  EXPECT_EQ(table->GetSingleSuitClass(plain.data(), 2, kFive), 1);

  // Class 2 holds the joker, both fives of suit 0 and the trump ace, 4 cards in all. Only the king
  // is left in class 0, and class 4 is empty because the joker moved to class 2.
  const CountArray hand = Counts({{kSmallJoker, 1}, {Ix(0, kFive), 2}, {Ix(2, kAce), 1}, {Ix(0, kKing), 1}});
  EXPECT_EQ(table->CountOfSuitClass(hand.data(), 2, 2, kFive), 4);
  EXPECT_EQ(table->CountOfSuitClass(hand.data(), 0, 2, kFive), 1);
  EXPECT_EQ(table->CountOfSuitClass(hand.data(), 4, 2, kFive), 0);

  // Joker, trump ace and the five of suit 0 make three cards of class 2, the king one of class 0.
  // With trump suit -1 the ace of suit 2 is no longer grouped with the joker and the five, which
  // gives three classes.
  const CardId ids[] = {Card(4, kSmall), Card(2, kAce), Card(0, kKing), -1, Card(0, kFive)};
  EXPECT_EQ(table->CountBySuitClass(ids, 5, 2, kFive), 2);
  EXPECT_EQ(table->CountIdsOfSuitClass(ids, 5, 2, 2, kFive), 3);
  // A trump suit outside 0..4 (the game holds -1 before its first record)
  // puts the fixed trumps in a class of their own.
  EXPECT_EQ(table->CountBySuitClass(ids, 5, -1, kFive), 3);
  EXPECT_EQ(table->FindFollowCards(ids, 5, 2, kFive), 2) << "several classes: the first card's";
  EXPECT_EQ(table->FindFollowCards(ids + 2, 1, 2, kFive), 0);
}

// The first set is the one that leads, and the second has to beat it with the same kind of
// combination. Failing that the lead stands, so a higher triple against a led pair gives 1.
TEST_F(CardOrderTest, CardSetsAndCombinations) {
  auto table = MakeCardTable();
  // With eight as trump rank, the threes, fours and fives below are ordinary neighbours with no
  // fixed trump among them.
  const std::int32_t ts = 2, tr = kEight;
  const CountArray kings = Counts({{Ix(0, kKing), 2}});
  const CountArray aces = Counts({{Ix(0, kAce), 2}});
  const CountArray trumpTwos = Counts({{Ix(2, kTwo), 2}});
  const CountArray otherAces = Counts({{Ix(1, kAce), 2}});
  EXPECT_EQ(table->CompareCombinations(kings.data(), COMB_PAIR, aces.data(), COMB_PAIR, ts, tr), -1);
  EXPECT_EQ(table->CompareCombinations(aces.data(), COMB_PAIR, kings.data(), COMB_PAIR, ts, tr), 1);
  EXPECT_EQ(table->CompareCombinations(aces.data(), COMB_PAIR, aces.data(), COMB_PAIR, ts, tr), 0);
  EXPECT_EQ(table->CompareCombinations(kings.data(), COMB_PAIR, otherAces.data(), COMB_PAIR, ts, tr), 1)
      << "another plain suit never beats the lead";
  EXPECT_EQ(table->CompareCombinations(kings.data(), COMB_PAIR, trumpTwos.data(), COMB_PAIR, ts, tr), -1);
  EXPECT_EQ(table->CompareCombinations(kings.data(), COMB_PAIR, aces.data(), COMB_TRIPLE, ts, tr), 1)
      << "a triple does not beat a led pair";
  EXPECT_EQ(table->CompareCombinations(kings.data(), COMB_NONE, aces.data(), COMB_NONE, ts, tr), -2);
  // COMB_FIVE_TEN_KING is comparable only when the table has its rule bit. With the bit set, a
  // triple beats it and a pair does not.
  EXPECT_EQ(table->CompareCombinations(kings.data(), COMB_FIVE_TEN_KING, aces.data(), COMB_TRIPLE, ts, tr), -2);
  auto ftk = MakeCardTable(RULE_FIVE_TEN_KING);
  EXPECT_EQ(ftk->CompareCombinations(kings.data(), COMB_FIVE_TEN_KING, aces.data(), COMB_TRIPLE, ts, tr), -1);
  EXPECT_EQ(ftk->CompareCombinations(kings.data(), COMB_FIVE_TEN_KING, aces.data(), COMB_PAIR, ts, tr), 1);

  // Both runs contain the pair of fours, so the shared cards must not lead to a tie: 3-4 loses to
  // 4-5.
  const CountArray low = Counts({{Ix(0, kThree), 2}, {Ix(0, kFour), 2}});
  const CountArray high = Counts({{Ix(0, kFour), 2}, {Ix(0, kFive), 2}});
  EXPECT_EQ(table->CompareCombinations(low.data(), COMB_PAIR_RUN, high.data(), COMB_PAIR_RUN, ts, tr), -1);
  EXPECT_EQ(table->CompareCombinations(low.data(), COMB_PAIR_RUN, high.data(), COMB_PAIR, ts, tr), 1);
  EXPECT_EQ(table->CompareCounts(low.data(), high.data(), ts, tr), -1);
  // Six cards against four: the number of cards settles it, even though this run starts lower and
  // lies in another suit.
  const CountArray longer = Counts({{Ix(1, kThree), 2}, {Ix(1, kFour), 2}, {Ix(1, kFive), 2}});
  EXPECT_EQ(table->CompareCounts(longer.data(), high.data(), ts, tr), 1) << "more cards hold";
  EXPECT_EQ(table->CompareFirstIndex(kings.data(), aces.data(), ts, tr), -1);

  const std::vector<CardId> a = Pairs({{0, kThree}, {0, kFour}});
  // The same shape in the trump suit beats the plain lead, here given as four card ids on each
  // side.
  const std::vector<CardId> b = Pairs({{2, kThree}, {2, kFour}});
  EXPECT_EQ(table->CompareThrowSets(4, a.data(), COMB_PAIR_RUN, b.data(), COMB_PAIR_RUN, ts, tr), -1);

  // The two copies have different ids but sort as equals, so a sort with this comparison does not
  // fix the order of copies.
  EXPECT_EQ(table->CompareCardIdsForSort(Card(1, kKing), Card(1, kKing, 1), ts, tr), 0);
  EXPECT_EQ(table->CompareCardIdsForSort(Card(0, kAce), Card(2, kTwo), ts, tr), -1);
  EXPECT_EQ(table->CompareCardIds(Card(0, kEight), Card(1, kEight, 1), 0, 0, ts, tr), 1);
  EXPECT_EQ(table->CompareValues(3, 4), -1);
  EXPECT_EQ(table->CompareValues(4, 4), 0);
  EXPECT_EQ(table->CompareValues(5, 4), 1);
}

}  // namespace
}  // namespace rules_test
