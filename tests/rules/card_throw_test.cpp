/*
 * Checks how a card table reads a set of thrown cards, first as one combination kind and then as a
 * list of readings that are compared with the throw to be beaten. The analysis tests feed card ids
 * in and inspect the entries written to a ThrowAnalysis. The checks for leading and following
 * start from hand-built entries instead, so they do not depend on the analysis. Both checks edit
 * the analysis in place, which is why return value, entry count and entry contents are asserted
 * together. The remaining tests cover the helpers that move, count and rank cards by index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "card_table_fixture.h"

namespace rules_test {
namespace {

using CardThrowTest = CardTableTest;

// Each row gets its own table because the rule options are handed over when the table is made.
// That lets the same five, ten and king be COMB_FIVE_TEN_KING in one row and COMB_NONE in the
// next.
TEST_F(CardThrowTest, ClassifyCases) {
  struct Case {
    const char* what;
    std::vector<CardId> ids;
    std::uint32_t options;
    std::int32_t expected;
  };
  // Ids of -1 are empty slots and do not count: {-1, king} is a single, and {-1, -1} gives 0.
  // Leftover cards spoil a combination, so a pair of sixes with a lone seven is COMB_NONE, as are
  // pairs of the same rank in two suits.
  const std::vector<Case> cases = {
      {"no valid ids", {-1, -1}, 0, 0},
      {"one card", {-1, Card(1, kKing)}, 0, COMB_SINGLE},
      {"two copies", Pairs({{1, kKing}}), 0, COMB_PAIR},
      {"three of one index", {Card(1, kKing), Card(1, kKing, 1), Card(1, kKing)}, 0, COMB_TRIPLE},
      {"five, ten and king", Singles({{3, kFive}, {3, kTen}, {3, kKing}}), RULE_FIVE_TEN_KING, COMB_FIVE_TEN_KING},
      {"five, ten and king without the rule", Singles({{3, kFive}, {3, kTen}, {3, kKing}}), 0, COMB_NONE},
      {"two of each", Pairs({{3, kFive}, {3, kTen}, {3, kKing}}), RULE_FIVE_TEN_KING, COMB_FIVE_TEN_KING},
      {"five, ten and king of two suits", Singles({{3, kFive}, {3, kTen}, {1, kKing}}), RULE_FIVE_TEN_KING, COMB_NONE},
      {"a tractor", Pairs({{0, kSix}, {0, kSeven}}), 0, COMB_PAIR_RUN},
      {"pairs of two classes", Pairs({{0, kSix}, {1, kSix}}), 0, COMB_NONE},
      {"a pair and a single", Join(Pairs({{0, kSix}}), Singles({{0, kSeven}})), 0, COMB_NONE},
      {"two unrelated cards", Singles({{0, kSix}, {0, kNine}}), 0, COMB_NONE},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    EXPECT_EQ(table->ClassifyCards(c.ids.data(), Size(c.ids), 2, kAce), c.expected) << c.what;
  }
  auto table = MakeCardTable();
  // Two neighbouring groups of three form a run of triples. A card id may occur twice in one set,
  // as the sixes and sevens do here.
  const std::vector<CardId> triples = {Card(0, kSix), Card(0, kSix, 1), Card(0, kSix),
                                       Card(0, kSeven), Card(0, kSeven, 1), Card(0, kSeven)};
  EXPECT_EQ(table->ClassifyCards(triples.data(), 6, 2, kAce), COMB_TRIPLE_RUN);
}

TEST_F(CardThrowTest, AnalysisOfOneCard) {
  auto table = MakeCardTable();
  // A single is valued by CardOrder, whereas the pair in the next test is valued by CardMapValue
  // of its index. Slots behind the last card hold -1, so a reader can stop there.
  const CardId ids[] = {Card(2, kQueen)};
  ThrowAnalysis analysis{};
  ASSERT_EQ(table->AnalyseThrow(0, ids, 1, &analysis, COMB_ALL_KINDS), 1);
  ASSERT_EQ(analysis.nCount, 1);
  const ThrowCombination& entry = analysis.entries[0];
  EXPECT_EQ(entry.nKind, COMB_SINGLE);
  EXPECT_EQ(entry.nMask, COMB_SINGLE);
  EXPECT_EQ(entry.nValue, CardOrder(Card(2, kQueen), 0, 0));
  EXPECT_EQ(entry.nCount, 1);
  EXPECT_EQ(entry.nCards[0], Card(2, kQueen));
  EXPECT_EQ(entry.nCards[1], -1);

  // An id that is not a card leaves nothing to read, so the call returns 0 and the analysis stays
  // empty.
  ThrowAnalysis none{};
  const CardId invalid[] = {200};
  EXPECT_EQ(table->AnalyseThrow(0, invalid, 1, &none, COMB_ALL_KINDS), 0);
  EXPECT_EQ(none.nCount, 0);
}

TEST_F(CardThrowTest, AnalysisOfAPairAndATractor) {
  auto table = MakeCardTable();
  // The second copy is passed first on purpose, to show that the entry lists its cards in id order
  // and not in the order thrown.
  const CardId pair[] = {Card(1, kKing, 1), Card(1, kKing)};
  ThrowAnalysis analysis{};
  ASSERT_EQ(table->AnalyseThrow(0, pair, 2, &analysis, COMB_ALL_KINDS), 1);
  ASSERT_EQ(analysis.nCount, 1);
  EXPECT_EQ(analysis.entries[0].nKind, COMB_PAIR);
  EXPECT_EQ(analysis.entries[0].nValue, CardMapValue(Ix(1, kKing), 0, 0));
  EXPECT_EQ(analysis.entries[0].nCards[0], Card(1, kKing)) << "sorted by id";
  EXPECT_EQ(analysis.entries[0].nCards[1], Card(1, kKing, 1));

  // A run is valued by the index of its six, the first pair, and not by its top card. Seven slots
  // are compared below, so that the -1 behind the six cards is checked too.
  const std::vector<CardId> tractor = Pairs({{0, kSix}, {0, kSeven}, {0, kEight}});
  ThrowAnalysis runs{};
  ASSERT_EQ(table->AnalyseThrow(0, tractor.data(), 6, &runs, COMB_ALL_KINDS), 1);
  ASSERT_EQ(runs.nCount, 1);
  EXPECT_EQ(runs.entries[0].nKind, COMB_PAIR_RUN);
  EXPECT_EQ(runs.entries[0].nCount, 6);
  EXPECT_EQ(runs.entries[0].nValue, Ix(0, kSix));
  EXPECT_EQ(std::vector<CardId>(runs.entries[0].nCards, runs.entries[0].nCards + 7),
            Join(tractor, std::vector<CardId>{-1}));

  // With the mixed reading requested, every set has one.
  ThrowAnalysis mixed{};
  const std::vector<CardId> loose = Singles({{0, kSix}, {1, kNine}, {3, kTwo}});
  ASSERT_EQ(table->AnalyseThrow(0, loose.data(), 3, &mixed, COMB_ALL_KINDS | COMB_MIXED), 1);
  ASSERT_EQ(mixed.nCount, 1);
  EXPECT_EQ(mixed.entries[0].nKind, COMB_MIXED);
  EXPECT_EQ(mixed.entries[0].nMask, COMB_ALL_KINDS);
  EXPECT_EQ(mixed.entries[0].nValue, 1);
  EXPECT_EQ(mixed.entries[0].nCount, 3);
  EXPECT_EQ(mixed.entries[0].nCards[2], Card(3, kTwo));
}

TEST_F(CardThrowTest, FiveTenKingReading) {
  auto table = MakeCardTable();
  // The cards go in as king, five, ten and come out as five, ten, king. The mask also carries
  // COMB_TRIPLE, so this reading admits a second kind besides its own.
  const std::vector<CardId> ids = Singles({{1, kKing}, {1, kFive}, {1, kTen}});
  ThrowAnalysis analysis{};
  ASSERT_EQ(table->AnalyseThrow(0, ids.data(), 3, &analysis, COMB_ALL_KINDS), 1);
  ASSERT_EQ(analysis.nCount, 1);
  EXPECT_EQ(analysis.entries[0].nKind, COMB_FIVE_TEN_KING);
  EXPECT_EQ(analysis.entries[0].nMask, COMB_TRIPLE | COMB_FIVE_TEN_KING);
  EXPECT_EQ(analysis.entries[0].nValue, 2);
  EXPECT_EQ(std::vector<CardId>(analysis.entries[0].nCards, analysis.entries[0].nCards + 3),
            Singles({{1, kFive}, {1, kTen}, {1, kKing}}));
  // The failed triple step leaves a cleared entry behind the used one.
  EXPECT_EQ(analysis.entries[1].nKind, 0);
}

TEST_F(CardThrowTest, NoSixthReading) {
  auto table = MakeCardTable();
  ThrowAnalysis analysis{};
  // With the count already at THROW_READINGS, both adders must refuse and leave it unchanged,
  // since there is no free entry to write.
  analysis.nCount = THROW_READINGS;
  const CardId ids[] = {Card(0, kTwo)};
  EXPECT_EQ(table->AddSingles(ids, 1, 1, &analysis), 0);
  EXPECT_EQ(table->AddMixedThrow(ids, 1, 1, &analysis), 0);
  EXPECT_EQ(analysis.nCount, THROW_READINGS);
  // The count is cleared so that the next two zeros come from the number of cards and not from a
  // full list.
  analysis.nCount = 0;
  EXPECT_EQ(table->AddSingles(ids, 0, 1, &analysis), 0) << "no ids";
  EXPECT_EQ(table->AddPairs(ids, 1, 1, &analysis), 0) << "not two cards";
}

TEST_F(CardThrowTest, FollowReadingMustBeatTheLead) {
  auto table = MakeCardTable();
  // Only kind and value of the lead are filled in. The rows below vary the reading against this
  // pair of value 12.
  ThrowCombination lead{};
  lead.nKind = COMB_PAIR;
  lead.nValue = 12;
  struct Case {
    const char* what;
    std::int32_t kind, mask, value, expected;
  };
  // A reading of the lead's own kind needs a strictly greater value, so 12 fails and 13 passes,
  // while -1 passes because it is 4294967295 when taken as unsigned. A reading of another kind
  // depends on its mask: the tractor does not admit pairs and fails even with 99, while the mixed
  // reading admits them and passes with a value of only 1.
  const std::vector<Case> cases = {
      {"an equal pair", COMB_PAIR, COMB_PAIR, 12, 0},
      {"a higher pair", COMB_PAIR, COMB_PAIR, 13, 1},
      {"values compare unsigned", COMB_PAIR, COMB_PAIR, -1, 1},
      {"a tractor is measured against tractors only", COMB_PAIR_RUN, COMB_PAIR_RUN, 99, 0},
      {"a reading of another kind that admits pairs", COMB_MIXED, COMB_ALL_KINDS, 1, 1},
  };
  for (const Case& c : cases) {
    ThrowAnalysis analysis{};
    analysis.nCount = 1;
    analysis.entries[0] = ThrowCombination{c.kind, c.mask, c.value, 2, {}};
    EXPECT_EQ(table->CheckFollowThrow(&lead, &analysis), c.expected) << c.what;
  }

  // The beating reading becomes the only one, keeping the first card count.
  ThrowAnalysis analysis{};
  // The single cannot answer a pair, although its 50 is above 12, so the second entry has to be
  // found and moved to the front. The 77 is a marker showing that the card list moves along with
  // kind and value.
  analysis.nCount = 2;
  analysis.entries[0] = ThrowCombination{COMB_SINGLE, COMB_SINGLE, 50, 1, {}};
  analysis.entries[1] = ThrowCombination{COMB_PAIR, COMB_PAIR, 14, 2, {}};
  analysis.entries[1].nCards[0] = 77;
  ASSERT_EQ(table->CheckFollowThrow(&lead, &analysis), 1);
  EXPECT_EQ(analysis.nCount, 1);
  EXPECT_EQ(analysis.entries[0].nKind, COMB_PAIR);
  EXPECT_EQ(analysis.entries[0].nValue, 14);
  EXPECT_EQ(analysis.entries[0].nCards[0], 77);
  EXPECT_EQ(analysis.entries[0].nCount, 1);
}

// The lead is judged without an opponent. The second pair replaces the first because 12 is above
// 10, yet the run with 99 is passed over, so a larger value of another kind does not win here.
TEST_F(CardThrowTest, FirstThrowKeepsTheBestReading) {
  auto table = MakeCardTable();
  ThrowAnalysis analysis{};
  analysis.nCount = 3;
  analysis.entries[0] = ThrowCombination{COMB_PAIR, COMB_PAIR, 10, 2, {}};
  analysis.entries[1] = ThrowCombination{COMB_PAIR, COMB_PAIR, 12, 4, {}};
  analysis.entries[2] = ThrowCombination{COMB_PAIR_RUN, COMB_PAIR_RUN, 99, 6, {}};
  EXPECT_EQ(table->CheckFirstThrow(&analysis), 1);
  EXPECT_EQ(analysis.nCount, 1);
  EXPECT_EQ(analysis.entries[0].nValue, 12);
  EXPECT_EQ(analysis.entries[0].nCount, 2) << "the card count of the first place stays";

  // When the first entry is already the best, the list is not shortened. A count of 2 afterwards
  // is therefore valid, and entry 0 is the one to use.
  ThrowAnalysis best{};
  best.nCount = 2;
  best.entries[0] = ThrowCombination{COMB_PAIR, COMB_PAIR, 10, 2, {}};
  best.entries[1] = ThrowCombination{COMB_PAIR, COMB_PAIR, 9, 2, {}};
  EXPECT_EQ(table->CheckFirstThrow(&best), 1);
  EXPECT_EQ(best.nCount, 2) << "the first reading was already the best";
  EXPECT_EQ(best.entries[0].nValue, 10);
}

TEST_F(CardThrowTest, PickCardsOfIndex) {
  auto table = MakeCardTable();
  // The card already in the destination must keep its place, since sorting covers only the cards
  // added behind it. Taken cards leave -1 in the source, so a card is never in both hands. The
  // last argument of -1 switches the suit filter off.
  CardId dst[6] = {Card(3, kTwo), -1, -1, -1, -1, -1};
  CardId src[] = {Card(1, kKing, 1), Card(2, kKing), Card(1, kKing), Card(1, kQueen)};
  EXPECT_EQ(table->PickCardsOfIndex(dst, 6, src, 4, Ix(1, kKing), 2, -1), 2);
  EXPECT_EQ(std::vector<CardId>(dst, dst + 4), (std::vector<CardId>{Card(3, kTwo), Card(1, kKing), Card(1, kKing, 1), -1}))
      << "appended behind the prefix and sorted";
  EXPECT_EQ(src[0], -1);
  EXPECT_EQ(src[1], Card(2, kKing));
  EXPECT_EQ(src[2], -1);

  // Fewer matches than asked: moved unsorted, and said.
  CardId few[4] = {-1, -1, -1, -1};
  // One ace is found where two were asked for. It is still moved, so the returned count is the
  // only sign of the shortage.
  CardId from[] = {Card(0, kAce, 1), Card(0, kTwo)};
  EXPECT_EQ(table->PickCardsOfIndex(few, 4, from, 2, Ix(0, kAce), 2, -1), 1);
  EXPECT_EQ(few[0], Card(0, kAce, 1));
  EXPECT_EQ(from[0], -1);

  // A suit filter, and a full destination.
  CardId full[1] = {Card(0, kTwo)};
  CardId more[] = {Card(0, kAce)};
  EXPECT_EQ(table->PickCardsOfIndex(full, 1, more, 1, Ix(0, kAce), 1, -1), 0);
  CardId one[2] = {-1, -1};
  EXPECT_EQ(table->PickCardsOfIndex(one, 2, more, 1, Ix(0, kAce), 1, 1), 0);
  EXPECT_EQ(table->PickCardsOfIndex(one, 2, more, 1, Ix(0, kAce), 1, 0), 1);
}

TEST_F(CardThrowTest, BestIndexesByMappedValue) {
  auto table = MakeCardTable();
  // Index 14 holds three cards and answers a request for two, so the count is a minimum. A limit
  // of 10 hides it and leaves 7. The weighted search goes for the low end: 3 first, then 7 once
  // the last argument is 3, and nothing at 21.
  const CountArray counts = Counts({{3, 2}, {7, 2}, {9, 1}, {14, 3}});
  EXPECT_EQ(table->FindBestIndexWithCount(counts.data(), 64, 2), 14);
  EXPECT_EQ(table->FindBestIndexWithCount(counts.data(), 10, 2), 7);
  EXPECT_EQ(table->FindBestIndexWithCount(counts.data(), 64, 4), -1);
  EXPECT_EQ(table->FindBestGroupWeighted(counts.data(), 64, 2, 0), 3);
  EXPECT_EQ(table->FindBestGroupWeighted(counts.data(), 64, 2, 3), 7);
  EXPECT_EQ(table->FindBestGroupWeighted(counts.data(), 64, 2, 21), -1);
  EXPECT_EQ(table->FindBestGroupWeighted(counts.data(), 64, 3, 0), 14);
}

TEST_F(CardThrowTest, SmallAnswers) {
  auto table = MakeCardTable();
  struct Case {
    std::int32_t bits, value;
  };
  // The bits 4 and 16 belong together and both give 20, which is 4 + 16. With several bits set one
  // answer is picked: 6 is 2 + 4 and gives 2, and 384 is 128 + 256 and gives 256, because 128
  // alone has no value.
  for (const Case& c : std::vector<Case>{{1, 1}, {2, 2}, {4, 20}, {8, 8}, {16, 20}, {32, 32}, {64, 64}, {256, 256},
                                         {128, 0}, {512, 0}, {0, 0}, {6, 2}, {384, 256}})
    EXPECT_EQ(table->GetOptionValue(c.bits), c.value) << c.bits;
  EXPECT_EQ(table->IsJokerCard(Card(kJokers, kSmall, 1)), 1);
  EXPECT_EQ(table->IsJokerCard(Card(3, kAce)), 0);
  const std::vector<CardId> ids = Join(Pairs({{1, kKing}}), Singles({{1, kQueen}}));
  EXPECT_EQ(table->GetIndexCount(ids.data(), 3, Ix(1, kKing)), 2);
  EXPECT_EQ(table->GetIndexCount(ids.data(), 3, 99), 0);
  EXPECT_EQ(table->RunKindOfGroupSize(2), COMB_PAIR_RUN);
  EXPECT_EQ(table->RunKindOfGroupSize(1), 0);
  EXPECT_EQ(table->KindOfGroupSize(3), COMB_TRIPLE);
  EXPECT_EQ(table->ValidateThrow(nullptr, nullptr), 1);

  // The entry describes a run of four cards, while three pairs make six. The lengths must agree,
  // so both calls return 0 whatever the last argument is.
  ThrowCombination entry{COMB_PAIR_RUN, COMB_PAIR_RUN, 5, 4, {}};
  const CountArray counts = Counts({{Ix(0, kSix), 2}, {Ix(0, kSeven), 2}, {Ix(0, kEight), 2}});
  const std::vector<CardId> run = Pairs({{0, kSix}, {0, kSeven}, {0, kEight}});
  EXPECT_EQ(table->MatchPairRuns(run.data(), 6, counts.data(), 64, &entry, 3), 0) << "a run of another length";
  EXPECT_EQ(table->MatchPairRuns(run.data(), 6, counts.data(), 64, &entry, 1), 0);
}

}  // namespace
}  // namespace rules_test
