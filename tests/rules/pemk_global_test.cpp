// The client's rules engine exists before main and has installed the game's
// card model for the whole process. (A program of its own: the other rules
// tests start from the default card functions.)
#include <gtest/gtest.h>

#include "rules/pemk_table.h"
#include "two_deck_model.h"

namespace {

using two_deck::Card;

// Read during static initialisation of this file, after the rules engine
// of the library (constructed in its own translation unit) may or may not
// have run; what main sees is what counts: cards of both decks read as the
// game's cards wherever they are looked at, and both copies of a card make
// a pair.
TEST(GameRulesEngine, BuiltBeforeStartUpWithTheGamesCardModel) {
  EXPECT_EQ(CardSuit(Card(2, 12, 1), 0), 2);
  EXPECT_EQ(CardRank(Card(2, 12, 1), 0), 12);
  EXPECT_EQ(CardIndex(Card(2, 12, 1), 0), CardIndex(Card(2, 12), 0));
  EXPECT_EQ(CardSuit(Card(4, 2, 1), 0), 4) << "the big joker of the second deck";
  EXPECT_EQ(CardIndex(107, 0), 58);

  const CardId pair[] = {Card(0, 7), Card(0, 7, 1)};
  EXPECT_EQ(g_PeMkTable.ClassifyShape(pair, 2), SHAPE_PAIR);
  const CardId run[] = {Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)};
  EXPECT_EQ(g_PeMkTable.ClassifyShape(run, 4), SHAPE_PAIR_RUN);
}

TEST(GameRulesEngine, AnswersFromTheTwoWordsOfATableRecord) {
  // What the table view does with every table record it takes over.
  TableData record;
  InitTableData(&record);
  record.play.nTrumpSuit = 1;
  record.play.nLevelRankCopy = 4;
  g_PeMkTable.m_nTrumpSuit = ReadRecordWord(&record, sizeof record, TABLE_WORD_TRUMP_SUIT);
  g_PeMkTable.m_nLevelRank = ReadRecordWord(&record, sizeof record, TABLE_WORD_LEVEL_RANK);
  const CardId fives[] = {3, 16, 29, 42};  // the five of each suit: the level rank
  EXPECT_EQ(g_PeMkTable.ClassifyShape(fives, 4), SHAPE_TRUMP_FOUR_SUITS);
  EXPECT_EQ(g_PeMkTable.GetCardStrength(16), 200);
  EXPECT_EQ(g_PeMkTable.GetCardStrength(3), 199);
  g_PeMkTable.m_nTrumpSuit = -1;
  g_PeMkTable.m_nLevelRank = 13;
}

}  // namespace
