#include "rules/card_functions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The two-deck card model: c = id mod 54; 0..51 four suits of thirteen
// ranks (1 = two .. 13 = ace), 52 and 53 the small and big joker (suit 4).
// Id 234 answers the trump suit and trump rank a test chooses.
std::int32_t g_trumpSuit = 1;
std::int32_t g_trumpRank = 6;

std::int32_t TwoDeckSuit(std::int32_t card, std::int32_t) {
  if (card == 234) return g_trumpSuit;
  std::int32_t c = card % 54;
  return c >= 52 ? 4 : c / 13;
}

std::int32_t TwoDeckRank(std::int32_t card, std::int32_t) {
  if (card == 234) return g_trumpRank;
  std::int32_t c = card % 54;
  return c >= 52 ? c - 51 : c % 13 + 1;
}

std::int32_t ReversedOrder(std::int32_t card, std::int32_t, std::int32_t) { return -card; }

// Installs the two-deck model for one test and restores the table after.
class CardModelTest : public ::testing::Test {
 protected:
  CardModelTest() : saved_(CardFunctions) {
    g_trumpSuit = 1;
    g_trumpRank = 6;
    InstallCardFunctions(TwoDeckSuit, TwoDeckRank, DefaultCardOrder);
  }
  ~CardModelTest() override { CardFunctions = saved_; }

 private:
  CardFunctionTable saved_;
};

TEST(CardFunctions, DefaultsAreInstalledFromProgramLoad) {
  EXPECT_EQ(CardFunctions.pfnIndex, &DefaultCardIndex);
  EXPECT_EQ(CardFunctions.pfnSuit, &DefaultCardSuit);
  EXPECT_EQ(CardFunctions.pfnRank, &DefaultCardRank);
  EXPECT_EQ(CardFunctions.pfnPoints, &DefaultCardPoints);
  EXPECT_EQ(CardFunctions.pfnOrder, &DefaultCardOrder);
  EXPECT_EQ(CardFunctions.pfnMapValue, &DefaultCardMapValue);
  // Suit 0 and rank = id + 1 for every card.
  EXPECT_EQ(CardSuit(40, 0), 0);
  EXPECT_EQ(CardRank(40, 0), 41);
  EXPECT_EQ(CardIndex(40, 0), 41);
  EXPECT_EQ(CardPoints(3, 0), 5);  // rank 4
  EXPECT_EQ(CardPoints(8, 0), 10);
  EXPECT_EQ(CardPoints(11, 0), 10);
  EXPECT_EQ(CardPoints(12, 0), 0);
  // A peer's id at the top of the range wraps instead of overflowing.
  EXPECT_EQ(CardRank(INT32_MAX, 0), INT32_MIN);
}

TEST(CardFunctions, MapValuePutsTheTrumpRankAboveTheAceAndJokersOnTop) {
  struct Case { std::int32_t rank, trump, want; };
  for (const Case& c : std::vector<Case>{{14, 5, 21}, {15, 5, 22}, {5, 5, 20}, {13, 5, 13}, {1, 13, 1}, {14, 14, 21}}) {
    EXPECT_EQ(CardMapValue(c.rank, c.trump, 0), c.want) << c.rank << " under " << c.trump;
  }
}

struct CardCase {
  CardId id;
  std::int32_t suit, rank, index, points;
};

TEST_F(CardModelTest, EveryCardHasTheModelsPropertiesAndBothCopiesAgree) {
  const std::vector<CardCase> cases = {
      {0, 0, 1, 1, 0},     {3, 0, 4, 4, 5},      {8, 0, 9, 9, 10},     {11, 0, 12, 12, 10},
      {12, 0, 13, 13, 0},  {13, 1, 1, 15, 0},    {16, 1, 4, 18, 5},    {25, 1, 13, 27, 0},
      {26, 2, 1, 29, 0},   {34, 2, 9, 37, 10},   {38, 2, 13, 41, 0},   {39, 3, 1, 43, 0},
      {50, 3, 12, 54, 10}, {51, 3, 13, 55, 0},   {52, 4, 1, 57, 0},    {53, 4, 2, 58, 0},
  };
  for (const CardCase& c : cases) {
    for (CardId id : {c.id, c.id + 54}) {
      SCOPED_TRACE(id);
      EXPECT_EQ(CardSuit(id, 0), c.suit);
      EXPECT_EQ(CardRank(id, 0), c.rank);
      EXPECT_EQ(CardIndex(id, 0), c.index);
      EXPECT_EQ(CardPoints(id, 0), c.points);
    }
  }
  std::vector<bool> usedIndex(CARD_INDEX_COUNT, false);
  for (CardId id = 0; id < 54; ++id) {
    SCOPED_TRACE(id);
    const CardId copy = id + 54;
    EXPECT_EQ(CardSuit(id, 0), CardSuit(copy, 0));
    EXPECT_EQ(CardRank(id, 0), CardRank(copy, 0));
    EXPECT_EQ(CardIndex(id, 0), CardIndex(copy, 0));
    EXPECT_EQ(CardPoints(id, 0), CardPoints(copy, 0));
    for (std::int32_t trumpRank : {0, 6, 13}) EXPECT_EQ(CardOrder(id, trumpRank, 0), CardOrder(copy, trumpRank, 0));
    // Every card of one deck has its own index below 64, never 0, 14, 28, 42 or 56.
    const std::int32_t index = CardIndex(id, 0);
    ASSERT_GT(index, 0);
    ASSERT_LT(index, CARD_INDEX_COUNT);
    EXPECT_FALSE(usedIndex[index]);
    usedIndex[index] = true;
    EXPECT_NE(index % 14, 0);
  }
}

TEST_F(CardModelTest, DefaultOrderRanksJokersTwosAndTrumpRankAboveThePlainBlocks) {
  // Trump suit 1 and trump rank 6 (a seven) come from id 234.
  struct Case { CardId id; std::int32_t want; };
  const std::vector<Case> cases = {
      {53, 108}, {52, 107},  // big joker, small joker
      {14, 106},             // the two of the trump suit
      {40, 105},             // the two of suit 3, whose number has the trump suit's parity
      {1, 2},                // the two of suit 0 sorts as a plain card
      {18, 104},             // trump suit's trump-rank card
      {5, 101}, {31, 102}, {44, 103},  // the other trump-rank cards, ascending by suit
      {25, 52},              // ace of the trump suit: top block
      {51, 26},              // ace of suit 3: trump suit 1 swaps blocks 1 and 3
      {38, 39}, {12, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CardOrder(c.id, 0, 0), c.want) << c.id;
    EXPECT_EQ(CardOrder(c.id + 54, 99, 0), c.want) << c.id << ": the trump rank argument is not used";
  }
}

TEST_F(CardModelTest, DefaultOrderRenumbersSuitsSoTheTrumpSuitIsTheTopBlock) {
  // The ace (rank 13) of each suit under each trump suit; trump rank 9 is out of the way.
  g_trumpRank = 9;
  const std::int32_t aceOf[4] = {12, 25, 38, 51};
  const std::int32_t wantBlock[4][4] = {
      {3, 0, 1, 2},  // trump suit 0
      {0, 3, 2, 1},
      {1, 0, 3, 2},
      {0, 1, 2, 3},
  };
  for (std::int32_t ts = 0; ts < 4; ++ts) {
    g_trumpSuit = ts;
    for (std::int32_t s = 0; s < 4; ++s)
      EXPECT_EQ(CardOrder(aceOf[s], 0, 0), wantBlock[ts][s] * 13 + 13) << "suit " << s << " under trump " << ts;
  }
  // A trump suit outside 0..3 keeps the suits, and the trump-rank cards fall
  // through to the plain blocks.
  g_trumpSuit = 4;
  EXPECT_EQ(CardOrder(12, 0, 0), 13);
  EXPECT_EQ(CardOrder(8 + 26, 0, 0), 2 * 13 + 9);  // ten of suit 2 is of the trump rank
}

TEST_F(CardModelTest, InstallingAgainReplacesTheFunctionsForEveryCaller) {
  const CardFunctionTable* seenBy = &CardFunctions;  // any caller reads the one table
  InstallCardFunctions(DefaultCardSuit, DefaultCardRank, ReversedOrder);
  EXPECT_EQ(CardSuit(13, 0), 0);
  EXPECT_EQ(CardIndex(13, 0), 14);  // the index default follows the installed suit and rank
  EXPECT_EQ(CardOrder(13, 0, 0), -13);
  EXPECT_EQ(seenBy->pfnOrder, &ReversedOrder);
  InstallCardFunctions(TwoDeckSuit, TwoDeckRank, DefaultCardOrder);
  EXPECT_EQ(CardIndex(13, 0), 15);
  EXPECT_EQ(CardPoints(16, 0), 5);
}

TEST_F(CardModelTest, CountCardsBySuitCountsValidIdsAndFillsBelowTheLimit) {
  const CardId cards[] = {5, -1, 59, -1};
  CardCountTable counts = {};
  EXPECT_EQ(CountCardsBySuit(cards, 4, counts, 64, 0), 2);
  EXPECT_EQ(counts[CardIndex(5, 0)], 2);

  CardCountTable untouched = {};
  EXPECT_EQ(CountCardsBySuit(cards, 4, untouched, 0, 0), 2);
  for (std::int32_t v : untouched) EXPECT_EQ(v, 0);

  // The table is not cleared first, and an index at the limit is not counted into it.
  const CardId ace[] = {51};  // index 55
  EXPECT_EQ(CountCardsBySuit(ace, 1, counts, 55, 0), 1);
  EXPECT_EQ(counts[55], 0);
  EXPECT_EQ(CountCardsBySuit(cards, 1, counts, 64, 0), 1);
  EXPECT_EQ(counts[CardIndex(5, 0)], 3);
}

TEST(CardSorts, ExchangeSortsKeepTheirOrderOfEqualKeys) {
  CardId ids[] = {10, 11, 12};
  std::int32_t keys[] = {2, 2, 1};
  SortCardsByKey(ids, keys, 3);
  EXPECT_EQ(std::vector<CardId>(ids, ids + 3), (std::vector<CardId>{12, 11, 10}));
  EXPECT_EQ(std::vector<std::int32_t>(keys, keys + 3), (std::vector<std::int32_t>{1, 2, 2}));

  CardId down[] = {10, 11, 12};
  std::int32_t downKeys[] = {1, 2, 2};
  SortCardsByKeyDesc(down, downKeys, 3);
  EXPECT_EQ(std::vector<CardId>(down, down + 3), (std::vector<CardId>{11, 12, 10}));
  EXPECT_EQ(std::vector<std::int32_t>(downKeys, downKeys + 3), (std::vector<std::int32_t>{2, 2, 1}));

  std::int32_t values[] = {3, -1, 7, -5, 0};
  SortInts(values, 5);
  EXPECT_EQ(std::vector<std::int32_t>(values, values + 5), (std::vector<std::int32_t>{-5, -1, 0, 3, 7}));

  std::int32_t one[] = {4};
  SortInts(one, 1);
  SortInts(nullptr, 0);
  EXPECT_EQ(one[0], 4);
}

}  // namespace
