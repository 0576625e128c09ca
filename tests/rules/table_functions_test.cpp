/*
 * Checks the table's small helper functions one group at a time: levels and bases from scores,
 * count tables, id arrays, flag words, random draws, elapsed time, level names and the ini path.
 * Most work on plain arrays passed with their length, and the cases dwell on the edges, such as
 * empty input or a missing entry. The random and time helpers read the clock, so their tests put a
 * fake one in scope first. The ini path depends on the global program folder and name, which its
 * test sets and clears again.
 */
#include "rules/table_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "port/clock.h"
#include "port/files.h"
#include "port/profile.h"
#include "testing/fake_clock.h"

namespace {

// The scale multiplies the thresholds: level 2 starts at 30, so at scale 2 it starts at 60 and a
// score of 100 reaches it. At scale 0 every threshold is 0 and even a score of 5 gets the top
// level, 19. Scores below the first threshold, negative ones too, give 0.
TEST(TableFunctions, LevelFromThresholdsTakesTheHighestLevelReached) {
  struct Case { std::int32_t score, scale, want; };
  const std::vector<Case> cases = {
      {0, 1, 0},  {-50, 1, 0}, {1, 1, 0},     {10, 1, 1},      {29, 1, 1},       {30, 1, 2},
      {86639, 1, 18}, {86640, 1, 19}, {2000000000, 1, 19}, {100, 2, 2}, {120, 2, 3}, {5, 0, 19},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelFromThresholds(c.score, c.scale), c.want) << c.score << " at scale " << c.scale;
}

// Only the smallest value picks the base: 250 gives 2, 800 gives 8, and 50 still gives 1. The
// second argument n then multiplies it by n / 10 + 1 in whole numbers.
TEST(TableFunctions, BasesFromTheSmallestValue) {
  const std::int32_t a[] = {250, 900};
  const std::int32_t b[] = {1000, 1700};
  const std::int32_t c[] = {50};
  const std::int32_t d[] = {1700, 800, 6400};
  EXPECT_EQ(BaseFromMinimum(a, 0, 2), 2);
  EXPECT_EQ(BaseFromMinimum(b, 25, 2), 24);  // 8 x (25 / 10 + 1)
  EXPECT_EQ(BaseFromMinimum(c, 0, 1), 1);
  EXPECT_EQ(BaseFromMinimum(d, 0, 3), 8);
  EXPECT_EQ(BaseFromMinimum(d, 9, 3), 8);   // 9 / 10 = 0

  const std::int32_t e[] = {35, 400};
  const std::int32_t f[] = {86640, 100000};
  // The level is looked up from the smallest score: 35 reaches level 2 at scale 1, which gives 3.
  EXPECT_EQ(BaseFromLevel(e, 0, 2, 1), 3);
  EXPECT_EQ(BaseFromLevel(f, 123, 2, 1), 190);
  EXPECT_EQ(BaseFromLevel(e, 0, 2, 2), 2);  // 35 reaches level 1 at scale 2
}

TEST(TableFunctions, CountTablesIgnoreEntryZero) {
  // Entry 0 holds 0 where 5 are asked for, yet the answer is 1, as the comparison begins at entry
  // 1.
  const std::int32_t a1[] = {0, 1};
  const std::int32_t b1[] = {5, 1};
  EXPECT_EQ(HasAllCounts(a1, b1, 2), 1);
  const std::int32_t b2[] = {0, 2};
  EXPECT_EQ(HasAllCounts(a1, b2, 2), 0);

  // Entry 2 has nothing to take, so the answer is 0, but entry 1 has already gone from 2 to 1. A
  // caller that needs all or nothing must ask HasAllCounts first.
  std::int32_t a[] = {0, 2, 0};
  const std::int32_t b[] = {0, 1, 1};
  EXPECT_EQ(SubtractCounts(a, b, 3), 0);
  EXPECT_EQ(std::vector<std::int32_t>(a, a + 3), (std::vector<std::int32_t>{0, 1, 0}));

  std::int32_t sum[] = {9, 1, 2};
  const std::int32_t add[] = {5, 1, 1};
  EXPECT_EQ(AddCounts(sum, add, 3), 1);
  EXPECT_EQ(std::vector<std::int32_t>(sum, sum + 3), (std::vector<std::int32_t>{9, 2, 3}));

  // One count moves from entry 2 and one from entry 3, which makes the answer 2. The 4 in entry 0
  // is passed over, and entry 4 is not touched.
  std::int32_t from[] = {4, 0, 2, 1, 2};
  std::int32_t to[] = {0, 0, 0, 0, 0};
  EXPECT_EQ(MoveCounts(from, to, 2, 1, 5), 2);
  EXPECT_EQ(std::vector<std::int32_t>(from, from + 5), (std::vector<std::int32_t>{4, 0, 1, 0, 2}));
  EXPECT_EQ(std::vector<std::int32_t>(to, to + 5), (std::vector<std::int32_t>{0, 0, 1, 1, 0}));
}

TEST(TableFunctions, CardIdArrays) {
  const CardId ids[] = {-1, -2, 5, 0};
  // The helpers differ on what is valid: this one stops at -2 because it skips only -1, while
  // CountValidIds counts just 5 and 0.
  EXPECT_EQ(FirstValidId(ids, 4), -2);
  EXPECT_EQ(FirstValidId(ids, 1), -1);
  EXPECT_EQ(CountValidIds(ids, 4), 2);
  EXPECT_EQ(ContainsId(ids, 4, 5), 1);
  // A search for -1 fails although the array holds it, so an empty place never counts as a card.
  EXPECT_EQ(ContainsId(ids, 4, -1), 0);
  EXPECT_EQ(ContainsId(ids, 2, 5), 0);
  CardId filled[3] = {1, 2, 3};
  FillInvalid(filled, 2);
  EXPECT_EQ(std::vector<CardId>(filled, filled + 3), (std::vector<CardId>{-1, -1, 3}));

  const std::int32_t values[] = {0, 0, 7, 1};
  const std::int32_t zeros[] = {0, 0};
  EXPECT_EQ(FirstNonZeroIndex(values, 4), 2);
  // With no non-zero entry the answer is 0, the same as for a hit at index 0; the caller has to
  // look at the entry to tell them apart.
  EXPECT_EQ(FirstNonZeroIndex(zeros, 2), 0);
  EXPECT_EQ(SumArray(values, 4), 8);
}

TEST(TableFunctions, FlagTestsOverNoWords) {
  const std::uint32_t words[] = {0x6, 0x4006, 0x2};
  // Over no words "all" is true and "any" is false, so a caller with an empty list must expect 1
  // here.
  EXPECT_EQ(AllHaveFlags(words, 0, 0x2), 1);
  EXPECT_EQ(AnyHasFlags(words, 0, 0x2), 0);
  EXPECT_EQ(AllHaveFlag2(words, 3), 1);
  EXPECT_EQ(AllHaveFlag4(words, 3), 0);
  EXPECT_EQ(AllHaveFlag4(words, 2), 1);
  EXPECT_EQ(AllHaveFlag4000(words, 2), 0);
  // One word must hold the whole mask: 0x4006 contains 0x4002, but no word has the bit 0x1 that
  // 0x4003 adds.
  EXPECT_EQ(AnyHasFlags(words, 3, 0x4002), 1);
  EXPECT_EQ(AnyHasFlags(words, 3, 0x4003), 0);
}

TEST(TableFunctions, RandomBelowIsReseededFromTheTimeOnEveryCall) {
  ksl_testing::FakeClock clock;
  port::ScopedClock scope(clock);
  clock.SetLocalTime(2015, 1, 20, 10, 0, 0);
  const std::int32_t first = RandomBelow(1000);
  clock.Advance(999);  // still the same second
  EXPECT_EQ(RandomBelow(1000), first);
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 20; ++i) {
    clock.Advance(1000);
    const std::int32_t r = RandomBelow(4);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 4);
    seen.push_back(r);
  }
  EXPECT_GT(std::count(seen.begin(), seen.end(), seen[0]), 0);
  EXPECT_LT(std::count(seen.begin(), seen.end(), seen[0]), 20) << "a new second draws anew";
  // A limit of zero or below gives 0 instead of a division by it.
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(-3), 0);
}

TEST(TableFunctions, RandomPermutationInsertsInFront) {
  ksl_testing::FakeClock clock;
  port::ScopedClock scope(clock);
  std::vector<std::uint32_t> values = {77, 88};
  EXPECT_EQ(RandomPermutation(values, 108, 3), 1);
  ASSERT_EQ(values.size(), 110u);
  EXPECT_EQ(values[108], 77u);
  EXPECT_EQ(values[109], 88u);
  // Sorted, the drawn values must be exactly 0 to 107, which shows that none is missing or drawn
  // twice.
  std::vector<std::uint32_t> drawn(values.begin(), values.begin() + 108);
  std::sort(drawn.begin(), drawn.end());
  for (std::uint32_t i = 0; i < 108; ++i) EXPECT_EQ(drawn[i], i);

  // The same time and k draw the same permutation, another k another one.
  std::vector<std::uint32_t> same, other;
  // The clock has not moved since the first draw, so k alone decides whether the order changes.
  RandomPermutation(same, 108, 3);
  RandomPermutation(other, 108, 4);
  EXPECT_TRUE(std::equal(same.begin(), same.end(), values.begin()));
  EXPECT_NE(same, other);

  std::vector<std::uint32_t> empty;
  EXPECT_EQ(RandomPermutation(empty, 0, 0), 1);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(RandomPermutation(empty, 40000, 0), 0) << "beyond the generator's range it would never end";
  EXPECT_TRUE(empty.empty());
}

TEST(TableFunctions, ElapsedSecondsAcrossATickCountThatWraps) {
  ksl_testing::FakeClock clock;
  port::ScopedClock scope(clock);
  std::int32_t seconds = -1, minutes = -1;
  // A start of 0 means no start: the answer is 0, and both outputs are still written, replacing
  // the -1.
  EXPECT_EQ(ElapsedSeconds(0, &seconds, &minutes, 1000), 0);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(minutes, 0);

  // This start lies 4096 ms before the wrap, so the count ends at 121903. Unsigned subtraction
  // still gives 125999 ms: 125 seconds in all, and 125 / 60 = 2 minutes.
  clock.SetTickCount(0xFFFFF000u);
  const std::uint32_t start = port::TickCount();
  clock.Advance(125 * 1000 + 999);  // wraps past 2^32
  EXPECT_LT(port::TickCount(), start);
  EXPECT_EQ(ElapsedSeconds(start, &seconds, &minutes, 1000), 1);
  EXPECT_EQ(seconds, 125);
  EXPECT_EQ(minutes, 2);
  // Past the limit the answer stays 1 and only the outputs drop to 0, so the return value does not
  // show it.
  EXPECT_EQ(ElapsedSeconds(start, &seconds, &minutes, 124), 1);
  EXPECT_EQ(seconds, 0) << "above the limit";
  EXPECT_EQ(minutes, 0);
}

TEST(TableFunctions, LevelNamesAreCopiedBoundedToTheirField) {
  LevelNameMap names;
  LevelNameText longName{};
  std::memset(longName.szName, 'x', sizeof longName.szName);  // no terminating zero at all
  names[3] = longName;
  LevelNameText shortName{};
  std::strcpy(shortName.szName, "临时工");
  names[1] = shortName;

  char field[16];
  std::memset(field, '?', sizeof field);
  EXPECT_EQ(LookupLevelName(&names, 3, field, sizeof field), 1);
  EXPECT_EQ(std::string(field), std::string(15, 'x'));
  EXPECT_EQ(LookupLevelName(&names, 1, field, sizeof field), 1);
  EXPECT_STREQ(field, "临时工");
  // Three bytes fit beside the closing zero, but the name's characters take two bytes each, so one
  // whole character is kept.
  char small[4];
  EXPECT_EQ(LookupLevelName(&names, 1, small, sizeof small), 1);
  EXPECT_EQ(std::strlen(small), 2u) << "cut on a character boundary";
  EXPECT_EQ(LookupLevelName(&names, 2, field, sizeof field), 0);
  EXPECT_STREQ(field, "临时工") << "a missing level leaves the field";
  EXPECT_EQ(LookupLevelName(nullptr, 1, field, sizeof field), 0);
  EXPECT_EQ(LookupLevelNameEx(&names, 1, small, sizeof small), 0);
}

TEST(TableFunctions, ServerIniIsNamedAfterTheProgramsFirstFourLetters) {
  // The folder has no closing slash here, and the path must gain one.
  port::SetProgramFolder("/games/zv");
  port::SetProgramFileName("PeMkGame.exe");
  EXPECT_EQ(GetServerIniPath(), "/games/zv/PeMksvr.ini");
  port::SetProgramFileName("ab");
  EXPECT_EQ(GetServerIniPath(), "/games/zv/absvr.ini");
  // The name and folder are global, so they are cleared for the tests that run later.
  port::SetProgramFileName("");
  port::SetProgramFolder("");
}

}  // namespace
