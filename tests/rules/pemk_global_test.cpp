// The client's rules engine exists before main and has installed the game's
// card model for the whole process. (A program of its own: the other rules
// tests start from the default card functions.)
#include <gtest/gtest.h>

#include "rules/pemk_table.h"

namespace {

// Read during static initialisation of this file, after the rules engine
// of the library (constructed in its own translation unit) may or may not
// have run; what main sees is what counts.
TEST(GameRulesEngine, BuiltBeforeStartUpWithTheGamesCardModel) {
  EXPECT_EQ(CardFunctions.pfnSuit, &PeMkCardSuit);
  EXPECT_EQ(CardFunctions.pfnRank, &PeMkCardRank);
  EXPECT_EQ(CardFunctions.pfnOrder, &PeMkCardOrder);
  EXPECT_EQ(CardFunctions.pfnIndex, &DefaultCardIndex);
  EXPECT_EQ(CardIndex(107, 0), 58);

  EXPECT_EQ(g_PeMkTable.m_nChairCount, 4);
  EXPECT_EQ(g_PeMkTable.m_nCardCount, 108);
  EXPECT_EQ(g_PeMkTable.m_nBottomCount, 4);
  EXPECT_EQ(g_PeMkTable.m_dwOptions, 0u);
  EXPECT_EQ(g_PeMkTable.m_nRoomID, -1);
  EXPECT_EQ(g_PeMkTable.m_nRunMinGroups[2], 2);
  EXPECT_EQ(g_PeMkTable.m_nTrumpSuit, -1) << "until the first table record";
  EXPECT_EQ(g_PeMkTable.m_nLevelRank, 13);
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
