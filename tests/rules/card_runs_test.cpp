/*
 * Covers how groups of equal cards form runs and how runs are taken out of a hand.
 * IsRunCombination and IsConsecutiveGroups only judge a count table, while FindTractor,
 * FindRunFrom and FindHighestGroup search one suit class and write the find to an output table.
 * Searches can also subtract the find from the hand, and the two run searches use the wanted
 * length both as request and as answer, so it has to be set again before each new search.
 */
#include <gtest/gtest.h>

#include <vector>

#include "card_table_fixture.h"

namespace rules_test {
namespace {

using CardRunsTest = CardTableTest;

// Suit 4 gives indexes 57 and 58, far from the trump suit's 29 to 41, so the trump chain can't be
// followed by adding 1 to an index.
constexpr std::int32_t kSmallJoker = 57, kBigJoker = 58;

// A run needs at least the given number of groups, each of full group size, each one step above
// the last. All cards must fit in, so a leftover single spoils it.
TEST_F(CardRunsTest, RunCombinationCases) {
  struct Case {
    const char* what;
    CountArray counts;
    // Cards per group: 2 for pairs, 3 for triples.
    std::int32_t g;
    std::uint32_t options;
    std::int32_t ts, tr, expected;
  };
  // In the trump chain the indexes go 41, 7, 35, 57, so neighbours come from the successor rules
  // and not from the numbers. The ace joins below the two only under RULE_ACE_TWO_RUN. If ace is
  // also the trump rank, the trump suit's ace must first be kept in its suit by
  // RULE_TRUMP_RANK_IN_SUIT; otherwise it is a fixed trump above the suit and the run breaks.
  const std::vector<Case> cases = {
      {"pairs across the trump rank", Counts({{Ix(0, kFour), 2}, {Ix(0, kSix), 2}}), 2, 0, 2, kFive, 1},
      {"pairs across the trump rank, not consecutive", Counts({{Ix(0, kFour), 2}, {Ix(0, kSix), 2}}), 2,
       RULE_NO_RUN_ACROSS_TRUMP_RANK, 2, kFive, 0},
      {"neighbouring pairs", Counts({{Ix(0, kFour), 2}, {Ix(0, kFive), 2}}), 2, 0, 2, kEight, 1},
      {"a pair and a single", Counts({{Ix(0, kFour), 2}, {Ix(0, kFive), 1}}), 2, 0, 2, kEight, 0},
      {"one pair is no run", Counts({{Ix(0, kFour), 2}}), 2, 0, 2, kEight, 0},
      {"a gap", Counts({{Ix(0, kFour), 2}, {Ix(0, kSix), 2}}), 2, 0, 2, kEight, 0},
      {"two suits", Counts({{Ix(0, kFour), 2}, {Ix(1, kFive), 2}}), 2, 0, 2, kEight, 0},
      {"ace below the two", Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}, {Ix(0, kThree), 2}}), 2, RULE_ACE_TWO_RUN, 2,
       kEight, 1},
      {"ace below the two, without the rule", Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}, {Ix(0, kThree), 2}}), 2, 0,
       2, kEight, 0},
      {"the trump suit's ace rank kept in suit", Counts({{Ix(2, kAce), 2}, {Ix(2, kTwo), 2}, {Ix(2, kThree), 2}}), 2,
       RULE_ACE_TWO_RUN | RULE_TRUMP_RANK_IN_SUIT, 2, kAce, 1},
      {"the trump suit's ace rank as a fixed trump", Counts({{Ix(2, kAce), 2}, {Ix(2, kTwo), 2}, {Ix(2, kThree), 2}}),
       2, RULE_ACE_TWO_RUN, 2, kAce, 0},
      {"the trump chain", Counts({{Ix(2, kAce), 2}, {Ix(0, kEight), 2}, {Ix(2, kEight), 2}, {kSmallJoker, 2}}), 2, 0,
       2, kEight, 1},
      {"the trump chain up to the big joker",
       Counts({{Ix(2, kEight), 2}, {kSmallJoker, 2}, {kBigJoker, 2}}), 2, 0, 2, kEight, 1},
      {"the trump chain without fixed-trump runs",
       Counts({{Ix(2, kAce), 2}, {Ix(0, kEight), 2}, {Ix(2, kEight), 2}, {kSmallJoker, 2}}), 2,
       RULE_NO_FIXED_TRUMP_RUN, 2, kEight, 0},
      {"two off-suit trump-rank pairs", Counts({{Ix(0, kEight), 2}, {Ix(1, kEight), 2}}), 2, 0, 2, kEight, 0},
      {"triples", Counts({{Ix(0, kSix), 3}, {Ix(0, kSeven), 3}}), 3, 0, 2, kEight, 1},
      {"pairs are no triple run", Counts({{Ix(0, kSix), 2}, {Ix(0, kSeven), 2}}), 3, 0, 2, kEight, 0},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    EXPECT_EQ(table->IsRunCombination(c.counts.data(), 2, c.g, c.ts, c.tr), c.expected) << c.what;
  }
  auto table = MakeCardTable();
  // These same counts pass with a minimum of 2 in the table above, so the two zeros below come
  // from the minimum alone.
  const CountArray run = Counts({{Ix(0, kFour), 2}, {Ix(0, kFive), 2}});
  EXPECT_EQ(table->IsRunCombination(run.data(), 0, 2, 2, kEight), 0) << "no runs of a group size with minimum 0";
  EXPECT_EQ(table->IsRunCombination(run.data(), 3, 2, 2, kEight), 0) << "too short";
}

// The pair of threes is in the trump class but has no neighbour, and the kings belong to another
// class. Both must stay in the hand while the four linked pairs leave it.
TEST_F(CardRunsTest, TractorOfTheTrumpChain) {
  const CountArray hand = Counts({{Ix(2, kAce), 2}, {Ix(0, kEight), 2}, {Ix(2, kEight), 2}, {kSmallJoker, 2},
                                  {Ix(2, kThree), 2}, {Ix(1, kKing), 2}});
  auto table = MakeCardTable();
  CountArray counts = hand, out{};
  // Zero asks for the longest run; the search writes back the number of groups it found.
  std::int32_t want = 0;
  ASSERT_EQ(table->FindTractor(2, 2, counts.data(), 2, out.data(), 1, want, 2, kEight), 1);
  EXPECT_EQ(want, 4);
  EXPECT_EQ(out, Counts({{Ix(2, kAce), 2}, {Ix(0, kEight), 2}, {Ix(2, kEight), 2}, {kSmallJoker, 2}}));
  EXPECT_EQ(counts, Counts({{Ix(2, kThree), 2}, {Ix(1, kKing), 2}})) << "taken out of the hand";

  auto noFixed = MakeCardTable(RULE_NO_FIXED_TRUMP_RUN);
  // out still holds the first find on purpose: a failed search has to clear it, yet leave the hand
  // as it was.
  counts = hand;
  want = 0;
  EXPECT_EQ(noFixed->FindTractor(2, 2, counts.data(), 2, out.data(), 1, want, 2, kEight), 0);
  EXPECT_EQ(out, CountArray{});
  EXPECT_EQ(counts, hand);
}

// The two off-suit eights stand on the same step of the chain, so only one can be used. Four pairs
// in the hand therefore give a run of three groups.
TEST_F(CardRunsTest, OffSuitTrumpRankPairsNeverShareATractor) {
  auto table = MakeCardTable();
  CountArray counts = Counts({{Ix(0, kEight), 2}, {Ix(1, kEight), 2}, {Ix(2, kEight), 2}, {kSmallJoker, 2}});
  CountArray out{};
  std::int32_t want = 0;
  ASSERT_EQ(table->FindTractor(2, 2, counts.data(), 2, out.data(), 0, want, 2, kEight), 1);
  EXPECT_EQ(want, 3);
  // The sum accepts either suit, since the choice between equals is left open.
  EXPECT_EQ(out[Ix(0, kEight)] + out[Ix(1, kEight)], 2) << "one of the two off-suit eights";
  EXPECT_EQ(out[Ix(2, kEight)], 2);
  EXPECT_EQ(out[kSmallJoker], 2);
}

// Wanting 3 out of the pairs three to seven yields five, six and seven. Wanting 6 fails and leaves
// the request as it was, and wanting 0 reports 5.
TEST_F(CardRunsTest, WantedLengthCutsFromTheTop) {
  auto table = MakeCardTable();
  const CountArray fivePairs = Counts({{Ix(0, kThree), 2}, {Ix(0, kFour), 2}, {Ix(0, kFive), 2}, {Ix(0, kSix), 2},
                                       {Ix(0, kSeven), 2}, {Ix(1, kTwo), 2}});
  struct Case {
    std::int32_t want, found, wantAfter;
    CountArray out;
  };
  const std::vector<Case> cases = {
      {3, 1, 3, Counts({{Ix(0, kFive), 2}, {Ix(0, kSix), 2}, {Ix(0, kSeven), 2}})},
      {6, 0, 6, CountArray{}},
      {0, 1, 5, Counts({{Ix(0, kThree), 2}, {Ix(0, kFour), 2}, {Ix(0, kFive), 2}, {Ix(0, kSix), 2}, {Ix(0, kSeven), 2}})},
  };
  for (const Case& c : cases) {
    CountArray counts = fivePairs, out{};
    out[Ix(3, kAce)] = 9;  // cleared by the search
    std::int32_t want = c.want;
    // Trump rank ace keeps the trump rank out of the range three to seven, so no step here depends
    // on a jump across it.
    EXPECT_EQ(table->FindTractor(2, 2, counts.data(), 0, out.data(), 1, want, 2, kAce), c.found) << c.want;
    EXPECT_EQ(want, c.wantAfter) << c.want;
    EXPECT_EQ(out, c.out) << c.want;
    // Hand and find must add up to the starting hand at each index. For the failed search the find
    // is empty, so this also proves that nothing was taken.
    for (std::int32_t k = 0; k < CARD_INDEX_COUNT; ++k)
      EXPECT_EQ(counts[k], fivePairs[k] - c.out[k]) << c.want << " index " << k;
  }
  // One hand serves both searches because a failure takes nothing from it.
  CountArray counts = fivePairs, out{};
  std::int32_t want = 0;
  EXPECT_EQ(table->FindTractor(6, 2, counts.data(), 0, out.data(), 1, want, 2, kAce), 0) << "fewer than six pairs";
  EXPECT_EQ(table->FindTractor(2, 2, counts.data(), 3, out.data(), 1, want, 2, kAce), 0) << "no pairs in the class";
}

// Under the rule the ace can serve as the step below the two, giving ace, two, three as a run of
// three groups.
TEST_F(CardRunsTest, AceTwoRunsReachDownToTheTwo) {
  auto table = MakeCardTable(RULE_ACE_TWO_RUN);
  CountArray counts = Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}, {Ix(0, kThree), 2}});
  CountArray out{};
  std::int32_t want = 0;
  ASSERT_EQ(table->FindRunFrom(2, 2, counts.data(), 0, out.data(), 1, want, 2, kEight), 1);
  EXPECT_EQ(want, 3);
  EXPECT_EQ(out, Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}, {Ix(0, kThree), 2}}));
  EXPECT_EQ(counts, CountArray{});

  // A wanted length counts the ace: two groups are the two and the three.
  counts = Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}, {Ix(0, kThree), 2}});
  want = 2;
  ASSERT_EQ(table->FindRunFrom(2, 2, counts.data(), 0, out.data(), 0, want, 2, kEight), 1);
  EXPECT_EQ(want, 2);
  EXPECT_EQ(out, Counts({{Ix(0, kTwo), 2}, {Ix(0, kThree), 2}}));

  // A run that does not reach the two leaves the ace where it is.
  counts = Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}, {Ix(0, kSix), 2}, {Ix(0, kSeven), 2}});
  want = 0;
  // Two runs are possible, and the higher one, six and seven, is taken first. Ace and two stay
  // behind for the next search.
  ASSERT_EQ(table->FindRunFrom(2, 2, counts.data(), 0, out.data(), 1, want, 2, kTen), 1);
  EXPECT_EQ(want, 2);
  EXPECT_EQ(out, Counts({{Ix(0, kSix), 2}, {Ix(0, kSeven), 2}}));
  // The first search wrote 2 here. Without the reset, the next one would ask for exactly two
  // groups and not for the longest run.
  want = 0;
  ASSERT_EQ(table->FindRunFrom(2, 2, counts.data(), 0, out.data(), 1, want, 2, kTen), 1);
  EXPECT_EQ(out, Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}}));
  EXPECT_EQ(counts, CountArray{});

  // Without the rule the ace stays on top: no run.
  auto plain = MakeCardTable();
  counts = Counts({{Ix(0, kAce), 2}, {Ix(0, kTwo), 2}});
  want = 0;
  EXPECT_EQ(plain->FindRunFrom(2, 2, counts.data(), 0, out.data(), 1, want, 2, kEight), 0);
}

// The pair of eights in suit 0 is of the trump rank and so belongs to class 2. That is why class
// 0, with a single king and queen, has no pair to give.
TEST_F(CardRunsTest, HighestGroupOfAClass) {
  auto table = MakeCardTable();
  const CountArray hand = Counts({{Ix(0, kKing), 1}, {Ix(0, kQueen), 1}, {Ix(1, kTwo), 2}, {Ix(2, kFour), 2},
                                  {Ix(0, kEight), 2}});
  CountArray counts = hand;
  // The output starts with a foreign card because this search adds to it, unlike FindTractor,
  // which clears its output first.
  CountArray out = Counts({{Ix(3, kAce), 1}});
  EXPECT_EQ(table->FindHighestGroup(2, counts.data(), 0, out.data(), 1, 2, kEight), 0) << "no pair in suit 0";
  EXPECT_EQ(out, Counts({{Ix(3, kAce), 1}}));
  EXPECT_EQ(counts, hand);

  ASSERT_EQ(table->FindHighestGroup(2, counts.data(), 2, out.data(), 1, 2, kEight), 1);
  EXPECT_EQ(out, Counts({{Ix(3, kAce), 1}, {Ix(0, kEight), 2}})) << "the eight over the trump four; out not cleared";
  EXPECT_EQ(counts[Ix(0, kEight)], 0);
  // The fourth argument from the end is 0 here, so the king is reported but stays in the hand.
  ASSERT_EQ(table->FindHighestGroup(1, counts.data(), 0, out.data(), 0, 2, kEight), 1);
  EXPECT_EQ(out[Ix(0, kKing)], 1);
  EXPECT_EQ(counts[Ix(0, kKing)], 1) << "not taken";
}

// The group count must match exactly and no card may be left over: pairs of four and five plus a
// single six fail as two pairs. A group size of 0 is refused.
TEST_F(CardRunsTest, ConsecutiveGroupsNeedWholeGroups) {
  auto table = MakeCardTable();
  const CountArray odd = Counts({{Ix(0, kFour), 2}, {Ix(0, kFive), 2}, {Ix(0, kSix), 1}});
  EXPECT_EQ(table->IsConsecutiveGroups(odd.data(), 2, 2, 2, kEight), 0);
  const CountArray three = Counts({{Ix(0, kFour), 2}, {Ix(0, kFive), 2}, {Ix(0, kSix), 2}});
  EXPECT_EQ(table->IsConsecutiveGroups(three.data(), 3, 2, 2, kEight), 1);
  EXPECT_EQ(table->IsConsecutiveGroups(three.data(), 4, 2, 2, kEight), 0);
  EXPECT_EQ(table->IsConsecutiveGroups(three.data(), 2, 0, 2, kEight), 0) << "no group size";
}

}  // namespace
}  // namespace rules_test
