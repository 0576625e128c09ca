/*
 * Pins down how a card table judges and picks the cards that answer a lead. The first test asks
 * CheckFollow whether given cards may be played from a hand, and the second lets ChooseFollowCards
 * and ChooseFollowCardsEx pick the cards themselves; both build a new table per row because the
 * rule options differ. The last test splits one suit class into singles, pairs and tractors and
 * then takes them out step by step, so its later checks depend on what the earlier calls left in
 * the map.
 */
#include <gtest/gtest.h>

#include <vector>

#include "card_table_fixture.h"

namespace rules_test {
namespace {

using CardFollowTest = CardTableTest;

constexpr std::int32_t kTs = 2;       // trump suit in these tests
// An eight of any suit is a trump here, so the suit 0 cards in the first two tests include none
// and stay one plain class. The map test sets its own trump rank.
constexpr std::int32_t kTr = kEight;  // trump rank

TEST_F(CardFollowTest, FollowCases) {
  struct Case {
    const char* what;
    // The rows are filled by position, so these three lists must stay in this order; swapping hand
    // and follow would still compile.
    std::vector<CardId> lead, hand, follow;
    std::uint32_t options;
    std::int32_t expected;
  };
  // With this option the answer must also match the structure of the lead. Threes and fives from
  // pairHand answer a pair of jacks under options 0, but are refused under this one because the
  // hand holds a pair of nines.
  const std::uint32_t mixed = RULE_MIXED_LEAD;
  const std::vector<CardId> threeCards = Singles({{0, kAce}, {0, kQueen}, {0, kJack}});
  // Two cards of suit 0 against a lead of three: both must be played, and just one place is free
  // for another suit.
  const std::vector<CardId> twoOfClass = Singles({{0, kKing}, {0, kNine}, {1, kThree}, {3, kFive}});
  const std::vector<CardId> pairHand = Join(Pairs({{0, kNine}}), Singles({{0, kThree}, {0, kFive}, {1, kSix}}));
  // The pair of sevens is in suit 1, so it does not count as a pair held in the led class.
  const std::vector<CardId> noPairHand = Join(Singles({{0, kThree}, {0, kFive}, {0, kNine}}), Pairs({{1, kSeven}}));
  const std::vector<CardId> tractor = Pairs({{0, kSix}, {0, kSeven}});
  // Only the jacks and queens are neighbours. The threes and nines are two pairs but no tractor,
  // which is why playing them is refused while the real tractor is in hand.
  const std::vector<CardId> tractorHand = Pairs({{0, kThree}, {0, kNine}, {0, kJack}, {0, kQueen}});
  const std::vector<CardId> twoPairsHand = Join(Pairs({{0, kThree}, {0, kNine}}), Singles({{1, kTwo}, {1, kFour}}));
  // Three cards of the class against a lead of four: all three have to go, and one card of another
  // suit fills up the answer.
  const std::vector<CardId> shortHand = Join(Pairs({{0, kNine}}), Singles({{0, kThree}, {1, kKing}, {3, kTwo}}));
  // Five cards of the class for four places, so the count alone leaves a choice. The structure
  // does not: with no tractor held, both pairs are due and the five has to stay.
  const std::vector<CardId> twoPairsAndOne = Join(Pairs({{0, kNine}, {0, kThree}}), Singles({{0, kFive}, {1, kTwo}}));
  const std::vector<CardId> aceKings = Join(Singles({{0, kAce}}), Pairs({{0, kKing}}));
  const std::vector<CardId> queensHand = Join(Pairs({{0, kQueen}}), Singles({{0, kThree}, {0, kFour}, {1, kTwo}}));
  const std::vector<Case> cases = {
      {"another length", Pairs({{0, kJack}}), pairHand, Singles({{0, kThree}, {0, kFive}, {0, kNine}}), 0, 0},
      {"both cards of the class and one other", threeCards, twoOfClass,
       Singles({{0, kKing}, {0, kNine}, {1, kThree}}), 0, 1},
      {"one card of the class held back", threeCards, twoOfClass, Singles({{0, kKing}, {1, kThree}, {3, kFive}}), 0,
       0},
      {"singles against a pair, without the rule", Pairs({{0, kJack}}), pairHand, Singles({{0, kThree}, {0, kFive}}),
       0, 1},
      {"singles against a pair while holding one", Pairs({{0, kJack}}), pairHand,
       Singles({{0, kThree}, {0, kFive}}), mixed, 0},
      {"the pair against a pair", Pairs({{0, kJack}}), pairHand, Pairs({{0, kNine}}), mixed, 1},
      {"no pair held: any two cards of the class", Pairs({{0, kJack}}), noPairHand,
       Singles({{0, kThree}, {0, kNine}}), mixed, 1},
      {"two pairs against a tractor while holding one", tractor, tractorHand, Pairs({{0, kThree}, {0, kNine}}), mixed,
       0},
      {"the tractor against a tractor", tractor, tractorHand, Pairs({{0, kJack}, {0, kQueen}}), mixed, 1},
      {"two pairs against a tractor, no tractor held", tractor, twoPairsHand, Pairs({{0, kThree}, {0, kNine}}), mixed,
       1},
      {"a short hand gives all it has", tractor, shortHand,
       Join(Pairs({{0, kNine}}), Singles({{0, kThree}, {1, kKing}})), mixed, 1},
      {"a short hand keeping a card back", tractor, shortHand,
       Join(Pairs({{0, kNine}}), Singles({{1, kKing}, {3, kTwo}})), mixed, 0},
      {"both pairs must be played", tractor, twoPairsAndOne,
       Join(Pairs({{0, kThree}}), Singles({{0, kNine}, {0, kFive}})), mixed, 0},
      {"both pairs played", tractor, twoPairsAndOne, Pairs({{0, kThree}, {0, kNine}}), mixed, 1},
      {"the pair of a mixed lead", aceKings, queensHand, Join(Pairs({{0, kQueen}}), Singles({{0, kThree}})), mixed,
       1},
      {"the pair of a mixed lead missing", aceKings, queensHand, Singles({{0, kQueen}, {0, kThree}, {0, kFour}}),
       mixed, 0},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    EXPECT_EQ(table->CheckFollow(c.hand.data(), Size(c.hand), c.follow.data(), Size(c.follow), 0, Size(c.lead),
                                 c.lead.data(), kTs, kTr),
              c.expected)
        << c.what;
  }
}

TEST_F(CardFollowTest, ChosenFollowCards) {
  struct Case {
    const char* what;
    std::vector<CardId> lead, hand;
    std::uint32_t options;
    std::int32_t flag;
    std::vector<CardId> chosen, chosenEx;
  };
  // Without a card of the led class the two functions pick from opposite ends: ChooseFollowCards
  // takes the first two cards of the hand, ChooseFollowCardsEx the last two, starting from the
  // nine.
  const std::vector<CardId> none = Singles({{1, kThree}, {1, kFour}, {3, kFive}, {3, kNine}});
  // The two nines are kept apart on purpose of the check: a pair has to be found by counting, not
  // by looking at neighbouring cards. Taking class cards in hand order gives the three and the
  // first nine instead.
  const std::vector<CardId> pairAmong = {Card(0, kThree), Card(0, kNine), Card(0, kFive), Card(0, kNine, 1),
                                         Card(1, kTwo)};
  const std::vector<CardId> kingsNine = Join(Pairs({{0, kKing}}), Singles({{0, kNine}}));
  // The fours stand first, so ChooseFollowCards gives four, four, six with or without the rule.
  // Only the Ex result tells the two apart: without the rule it stops after the pair, with it the
  // six is added.
  const std::vector<CardId> fours = Join(Pairs({{0, kFour}}), Singles({{0, kSix}, {0, kSeven}, {0, kNine}, {1, kTwo}}));
  const std::vector<CardId> few = Singles({{0, kThree}, {1, kTwo}, {0, kFive}, {3, kSeven}});
  // The nines are listed first here but the expected choice lists the threes first, so the order
  // of the result comes from the choice and not from the hand.
  const std::vector<CardId> pairsAndOne = Join(Pairs({{0, kNine}, {0, kThree}}), Singles({{0, kFive}}));
  const std::vector<Case> cases = {
      {"nothing of the class", Pairs({{0, kSix}}), none, 0, 1, Singles({{1, kThree}, {1, kFour}}),
       Singles({{3, kNine}, {3, kFive}})},
      {"the pair for a pair", Pairs({{0, kJack}}), pairAmong, RULE_MIXED_LEAD, 1, Pairs({{0, kNine}}),
       Pairs({{0, kNine}})},
      {"class cards in hand order without the rule", Pairs({{0, kJack}}), pairAmong, 0, 0,
       Singles({{0, kThree}, {0, kNine}}), {}},
      {"structure alone, not topped up", kingsNine, fours, 0, 1, Join(Pairs({{0, kFour}}), Singles({{0, kSix}})),
       Pairs({{0, kFour}})},
      {"structure, then class cards in hand order", kingsNine, fours, RULE_MIXED_LEAD, 1,
       Join(Pairs({{0, kFour}}), Singles({{0, kSix}})), Join(Pairs({{0, kFour}}), Singles({{0, kSix}}))},
      {"all of the class, then others", Singles({{0, kAce}, {0, kKing}, {0, kQueen}}), few, 0, 1,
       Singles({{0, kThree}, {0, kFive}, {1, kTwo}}), Singles({{0, kThree}, {0, kFive}, {3, kSeven}})},
      {"two pairs for a tractor", Pairs({{0, kSix}, {0, kSeven}}), pairsAndOne, RULE_MIXED_LEAD, 1,
       Pairs({{0, kThree}, {0, kNine}}), Pairs({{0, kThree}, {0, kNine}})},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    const std::int32_t n = Size(c.hand);
    const std::int32_t k = Size(c.lead);
    // The buffer is as long as the hand, not the lead, and starts with a value no result uses.
    // Comparing all of it shows that every slot behind the chosen cards is set to -1; a slot left
    // unwritten would still hold 77.
    std::vector<CardId> out(static_cast<std::size_t>(n), 77);
    EXPECT_EQ(table->ChooseFollowCards(c.hand.data(), n, out.data(), 0, k, c.lead.data(), kTs, kTr), 1);
    std::vector<CardId> expected = c.chosen;
    expected.resize(out.size(), -1);
    EXPECT_EQ(out, expected) << c.what;

    std::vector<CardId> outEx(static_cast<std::size_t>(n), 77);
    // The flag goes to this variant only. In the row with flag 0 the call still returns 1 but
    // chooses nothing, so every slot is expected to be -1.
    EXPECT_EQ(table->ChooseFollowCardsEx(c.hand.data(), n, outEx.data(), 0, k, c.lead.data(), kTs, kTr, c.flag), 1);
    std::vector<CardId> expectedEx = c.chosenEx;
    expectedEx.resize(outEx.size(), -1);
    EXPECT_EQ(outEx, expectedEx) << c.what;
  }
}

TEST_F(CardFollowTest, SuitCombinationMap) {
  auto table = MakeCardTable();
  // With tens as trump rank the eights stay plain cards, so six, seven and eight form one tractor
  // of three pairs.
  const std::int32_t tr = kTen;
  CountArray hand = Counts({{Ix(0, kSix), 2}, {Ix(0, kSeven), 2}, {Ix(0, kEight), 2}, {Ix(0, kQueen), 2},
                            {Ix(0, kThree), 1}, {Ix(0, kAce), 1}, {Ix(1, kTwo), 1}});
  SuitCombinationMap map;
  EXPECT_EQ(table->BuildSuitCombinationMap(hand.data(), 0, &map, kTs, tr), 1);
  EXPECT_EQ(hand, Counts({{Ix(1, kTwo), 1}})) << "the class is taken out of the counts";
  // Bucket 0 holds singles, and a higher bucket holds runs of that many pairs: the tractor is in
  // bucket 3, the queens are in bucket 1.
  ASSERT_EQ(map.buckets[3].size(), 1u);
  EXPECT_EQ(map.buckets[3][0], Counts({{Ix(0, kSix), 2}, {Ix(0, kSeven), 2}, {Ix(0, kEight), 2}}));
  ASSERT_EQ(map.buckets[1].size(), 1u);
  ASSERT_EQ(map.buckets[0].size(), 2u);
  EXPECT_EQ(map.buckets[0][0], Counts({{Ix(0, kAce), 1}})) << "highest first";

  // A longer run satisfies a shorter request: bucket 2 is empty, yet two pairs can be cut from the
  // run of three. Four pairs in a row cannot.
  EXPECT_EQ(table->HasCombination(&map, 2, 2), 1);
  EXPECT_EQ(table->HasCombination(&map, 4, 2), 0);
  EXPECT_EQ(table->HasCombination(&map, 1, 1), 0);
  EXPECT_EQ(table->HasCombination(&map, 0, 1), 1);
  EXPECT_EQ(table->CountMapCards(&map), 10);
  // A group is one index with at least that many copies. Six, seven, eight and queen give 4 pairs;
  // asked for one copy, each pair still counts once, and the three and the ace make it 6.
  EXPECT_EQ(table->CountGroupsInMap(&map, 2), 4);
  EXPECT_EQ(table->CountGroupsInMap(&map, 1), 6);
  const CountArray queensAndThree = Counts({{Ix(0, kQueen), 2}, {Ix(0, kThree), 1}});
  const CountArray withFour = Counts({{Ix(0, kQueen), 2}, {Ix(0, kFour), 1}});
  EXPECT_EQ(table->MapHasCards(&map, queensAndThree.data()), 1);
  EXPECT_EQ(table->MapHasCards(&map, withFour.data()), 0);

  // Two groups of the tractor move out; its rest goes back as a pair.
  CountArray out{};
  EXPECT_EQ(table->TakeCombinationOf(&map, 2, 2, out.data(), 0, kTs, tr), 1);
  EXPECT_EQ(out, Counts({{Ix(0, kSix), 2}, {Ix(0, kSeven), 2}}));
  EXPECT_TRUE(map.buckets[3].empty());
  ASSERT_EQ(map.buckets[1].size(), 2u);
  EXPECT_EQ(map.buckets[1][1], Counts({{Ix(0, kEight), 2}}));
  // Two pairs are left, the queens and the eights, but they are not neighbours, so a second run of
  // two is refused.
  EXPECT_EQ(table->TakeCombinationOf(&map, 2, 2, out.data(), 0, kTs, tr), 0);

  const CountArray queens = Counts({{Ix(0, kQueen), 2}});
  const CountArray kings = Counts({{Ix(0, kKing), 2}});
  EXPECT_EQ(table->RemoveCombinationCovering(&map, 1, 2, queens.data(), 0, kTs, tr), 1);
  EXPECT_EQ(table->RemoveCombinationCovering(&map, 1, 2, kings.data(), 0, kTs, tr), 0);
  ASSERT_EQ(map.buckets[1].size(), 1u);

  // Part of a combination taken: the rest is split again.
  CountArray oneEight = Counts({{Ix(0, kEight), 1}});
  // One eight leaves the pair, and the other returns to the map as a single beside the ace and the
  // three. That is why bucket 0 grows to 3 while bucket 1 becomes empty.
  EXPECT_EQ(table->TakeCombination(&map, 1, 2, 0, 0, oneEight.data(), 0, kTs, tr), 1);
  EXPECT_TRUE(map.buckets[1].empty());
  EXPECT_EQ(map.buckets[0].size(), 3u);
  EXPECT_EQ(table->TakeCombination(&map, 5, 2, 0, 1, out.data(), 0, kTs, tr), 0) << "an empty bucket";
  EXPECT_EQ(table->TakeCombination(&map, 0, 1, 9, 1, out.data(), 0, kTs, tr), 0) << "no such element";
  EXPECT_EQ(table->TakeCombination(&map, 99, 1, 0, 1, out.data(), 0, kTs, tr), 0) << "no such bucket";

  const CountArray ace = Counts({{Ix(0, kAce), 1}});
  EXPECT_EQ(table->RemoveCardsFromMap(&map, ace.data(), 0, kTs, tr), 1);
  EXPECT_EQ(table->CountMapCards(&map), 2);
  table->FreeSuitCombinationMap(&map);
  EXPECT_EQ(table->CountMapCards(&map), 0);
  // Freeing a map that is already empty must do no harm, so a caller may release it twice.
  table->FreeSuitCombinationMap(&map);
  for (const auto& bucket : map.buckets) EXPECT_TRUE(bucket.empty());
}

}  // namespace
}  // namespace rules_test
