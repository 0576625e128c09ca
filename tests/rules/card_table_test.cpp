/*
 * Exercises the table around the card rules: construction and resets, starting and settling a
 * hand, levels, teams, the choice of banker, phases, timeouts and card records. Most tests set the
 * table's public fields directly and then call one step, so each shows which state that step
 * reads. Settlement goes from points to level steps, then to the new levels and the next banker,
 * and it relies on teams marked from the first chair beforehand. The card functions are shared by
 * the whole process, which is why the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card_table_fixture.h"
#include "port/files.h"

namespace rules_test {
namespace {

using CardTable = CardTableTest;

// Ignores its arguments, so under these two functions any card reads as suit 2, rank 7, index 35.
// An index of 35 for some other card proves that the replacement is in use.
std::int32_t OtherSuit(std::int32_t, std::int32_t) { return 2; }
std::int32_t OtherRank(std::int32_t, std::int32_t) { return 7; }

// The card functions belong to the process and not to a table: the last table constructed decides
// how all the others read their cards.
TEST_F(CardTable, ConstructionInstallsTheCardFunctionsForEveryCaller) {
  auto first = MakeCardTable();
  EXPECT_EQ(CardFunctions.pfnSuit, &PeMkCardSuit);
  EXPECT_EQ(CardFunctions.pfnRank, &PeMkCardRank);
  EXPECT_EQ(CardFunctions.pfnOrder, &PeMkCardOrder);
  EXPECT_EQ(CardFunctions.pfnIndex, &DefaultCardIndex) << "the index, points and value-map entries stay";
  // The game's ids read right through the table: both copies of a card share its index.
  EXPECT_EQ(first->GetCardIndexOf(Card(2, kKing)), Ix(2, kKing));
  // The king of suit 2 has id 37 and its second copy 37 + 54 = 91; both must give index 2 * 14 +
  // 12 = 40.
  EXPECT_EQ(first->GetCardIndexOf(Card(2, kKing, 1)), Ix(2, kKing));
  EXPECT_EQ(first->GetCardIndexOf(Card(kJokers, kBig, 1)), 58);
  EXPECT_EQ(first->GetCardPoints(Card(3, kTen, 1)), 10);
  EXPECT_EQ(first->GetCardPoints(Card(1, kFive)), 5);
  EXPECT_EQ(first->GetCardPoints(Card(kJokers, kSmall)), 0);

  // A second table replaces the functions for the first one too; the
  // destructor restores nothing.
  {
    CardTableSetup other = PeMkTableSetup();
    other.runMinGroups = nullptr;
    other.suitFn = OtherSuit;
    other.rankFn = OtherRank;
    other.orderFn = DefaultCardOrder;
    CCardTable second(other);
    // The first table is asked, yet the second one's functions answer: the two of suit 0 now reads
    // as 35.
    EXPECT_EQ(first->GetCardIndexOf(Card(0, kTwo)), 2 * 14 + 7);
    EXPECT_EQ(second.m_nRunMinGroups[2], 0) << "no run table given: no runs";
  }
  // The second table is already destroyed here, and its functions are still installed.
  EXPECT_EQ(CardFunctions.pfnSuit, &OtherSuit);
}

TEST_F(CardTable, UnderTheDefaultFunctionsACardIsItsRankInSuitZero) {
  // Eight chairs and six decks under the default card functions.
  CardTableSetup setup = PeMkTableSetup();
  // The remaining numbers must fit together: 6 decks of 54 cards make 324.
  setup.chairCount = 8;
  setup.unused = 0;
  setup.cardCount = 324;
  setup.deckCount = 6;
  setup.suitFn = DefaultCardSuit;
  setup.rankFn = DefaultCardRank;
  setup.orderFn = DefaultCardOrder;
  CCardTable table(setup);
  EXPECT_EQ(table.GetCardSuitIndex(40), 0);
  // The default rank is the id plus 1 with no wrap at 13, so id 40 becomes rank 41 of suit 0.
  // Points still follow the rank: id 3 is rank 4, a five, and id 11 is rank 12, a king.
  EXPECT_EQ(table.GetCardRankIndex(40), 41);
  EXPECT_EQ(table.GetCardIndexOf(40), 41);
  EXPECT_EQ(table.GetCardPoints(3), 5);
  EXPECT_EQ(table.GetCardPoints(11), 10);
}

TEST_F(CardTable, ConstructionTakesTheParametersAndResets) {
  auto table = MakeCardTable();
  EXPECT_EQ(table->m_nCardCount, 108);
  EXPECT_EQ(table->m_nDeckCount, 2);
  EXPECT_EQ(table->m_nFirstThrowTime, 25);
  EXPECT_EQ(table->m_nOtherThrowTime, 25);
  EXPECT_EQ(table->m_nCardParamA, 2);
  EXPECT_EQ(table->m_nCardParamB, 4);
  EXPECT_EQ(table->m_nRunMinGroups[2], 2);
  EXPECT_EQ(table->m_nRunMinGroups[3], 2);
  EXPECT_EQ(table->m_nCurrentBid, 100);
  EXPECT_EQ(table->m_nBestCaller, -1);
  // Four hands of 26 use 104 of the 108 cards and leave 4 for the bottom.
  EXPECT_EQ(table->GetHandSize(), 26);
  EXPECT_EQ(table->GetHalfCardCount(), 54);
  // The step from suit to suit is 13 times the deck count, so this gives 28, while Card(1, 3) of
  // the two-deck model is 15. The two numberings can't be mixed.
  EXPECT_EQ(table->MakeCardId(1, 3), 2 * 13 * 1 + 3 - 1);
  // The record sizes are fixed numbers; the buffer of the start-record test below has this same
  // length.
  EXPECT_EQ(table->GetStartDataSize(), 1096);
  EXPECT_EQ(table->GetGameResultSize(), 652);
}

// There are three depths of reset. Reset(0) clears what belongs to one hand, Reset(1) also the
// trump and the levels, and ResetGameState the score history as well.
TEST_F(CardTable, ResetsClearWhatTheyOwn) {
  auto table = MakeCardTable();
  table->m_nTrumpSuit = 2;
  table->m_nTrumpRank = 9;
  table->m_nFinalLevel = 5;
  table->m_nChairLevel[3] = 6;
  table->m_nHandCounts[1][Ix(0, kAce)] = 2;
  table->m_nBottomCards[0] = 17;
  table->m_nBidCount = 3;
  table->m_nCurrentBid = 250;
  table->m_nBestCaller = 2;
  table->m_nCallExtra = 2;
  table->m_nScoreHistory[0][0] = 4;

  table->Reset(0);
  EXPECT_EQ(table->m_nTrumpSuit, 2) << "a partial reset keeps the trump and levels";
  EXPECT_EQ(table->m_nChairLevel[3], 6);
  EXPECT_EQ(table->m_nHandCounts[1][Ix(0, kAce)], 0);
  EXPECT_EQ(table->m_nBottomCards[0], 0);
  EXPECT_EQ(table->m_nBidCount, 0);
  // A cleared bid is 100 and a cleared best caller is -1, not 0, because 0 is a valid chair.
  EXPECT_EQ(table->m_nCurrentBid, 100);
  EXPECT_EQ(table->m_nBestCaller, -1);
  EXPECT_EQ(table->m_nCallExtra, 0);
  EXPECT_EQ(table->m_nScoreHistory[0][0], 4);

  table->Reset(1);
  EXPECT_EQ(table->m_nTrumpSuit, 0);
  EXPECT_EQ(table->m_nTrumpRank, 0);
  EXPECT_EQ(table->m_nFinalLevel, 0);
  EXPECT_EQ(table->m_nChairLevel[3], 0);

  table->m_nTrumpRank = 4;
  table->ResetGameState();
  EXPECT_EQ(table->m_nTrumpRank, 0);
  EXPECT_EQ(table->m_nScoreHistory[0][0], 0);
}

// Varies only the lowest score allowed. The default of -100000 is meant to let seated players
// through, while a higher value makes the start fail on purpose.
std::int32_t Start(CCardTable& table, std::int32_t* outChair, std::int32_t minScore = -100000) {
  return table.StartGame(outChair, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, minScore, 100000, 1000, 1000, 0, 0, 0);
}

// The trump is set even when the start is refused, so a failed call still changes the table.
TEST_F(CardTable, StartGameSetsTheTrumpWhateverTheBaseAnswers) {
  auto table = MakeCardTable();
  SeatAll(*table, {0, 0, 0, 0});
  std::int32_t out = -1;
  // Scores of 0 against a minimum of 50 cause the refusal.
  EXPECT_EQ(Start(*table, &out, 50), START_SCORE_LOW);
  EXPECT_EQ(table->m_nTrumpSuit, 3);
  EXPECT_EQ(table->m_nTrumpRank, 1) << "the first bout plays at the lowest level";
  // Chair 7 lies beyond the four in play: the first bout writes the lowest level to the whole
  // level array.
  EXPECT_EQ(table->m_nChairLevel[7], 1);

  table->Reset(1);
  SeatAll(*table);
  ASSERT_EQ(Start(*table, &out), 1);
  EXPECT_EQ(table->m_dwStatus, TS_PLAYING_GAME | TS_WAITING_CALL);
  EXPECT_EQ(table->m_nTrumpRank, 1);

  // A later bout plays at the table's trump rank and keeps the levels.
  table->m_nTrumpRank = 7;
  table->m_nChairLevel[0] = 9;
  // Clears the playing status of the bout before, so that the table can start another.
  table->m_dwStatus = 0;
  ASSERT_EQ(Start(*table, &out), 1);
  EXPECT_EQ(table->m_nBoutCount, 2);
  EXPECT_EQ(table->m_nTrumpRank, 7);
  EXPECT_EQ(table->m_nChairLevel[0], 9);
}

// The next trump rank is the level of the chair named as next banker: chair 2 has level 8, so rank
// 8 replaces 5.
TEST_F(CardTable, NextGameTakesTheNextBankersLevel) {
  auto table = MakeCardTable();
  table->m_nChairLevel[2] = 8;
  table->m_nTrumpRank = 5;
  table->m_nHandCounts[0][5] = 1;
  CardGameResult result{};
  result.nNextBanker = 2;
  EXPECT_EQ(table->PrepareNextGame(&result, sizeof result), 1);
  EXPECT_EQ(table->m_nTrumpSuit, 3);
  EXPECT_EQ(table->m_nTrumpRank, 8);
  EXPECT_EQ(table->m_nHandCounts[0][5], 0) << "the per-hand state is reset";

  // A result too short to name the banker, or naming no chair, keeps the rank.
  result.nNextBanker = 99;
  table->PrepareNextGame(&result, sizeof result);
  EXPECT_EQ(table->m_nTrumpRank, 8);
  result.nNextBanker = 1;
  // 100 bytes are fewer than the 652 of a full result, so the banker field is not read although it
  // names a valid chair.
  table->PrepareNextGame(&result, 100);
  EXPECT_EQ(table->m_nTrumpRank, 8);
}

TEST_F(CardTable, StartRecordCarriesTheScoreHistory) {
  auto table = MakeCardTable();
  SeatAll(*table);
  table->m_nScoreHistory[1][29] = -3;
  table->m_nScoreTotal[7] = 12;
  // The 0xEE filling makes bytes that were not written stand out; a zero in the record was really
  // put there.
  std::vector<std::uint8_t> buffer(1096, 0xEE);
  // Copied into a struct afterwards, since a byte buffer has no guaranteed alignment for the
  // record type.
  table->FillStartData(buffer.data(), static_cast<std::int32_t>(buffer.size()), 0, 0);
  CardStartData start;
  std::memcpy(&start, buffer.data(), sizeof start);
  EXPECT_EQ(start.base.nChairCount, 4);
  EXPECT_EQ(start.base.nKickTime, 120);
  EXPECT_EQ(start.nScoreHistory[1][29], -3);
  EXPECT_EQ(start.nScoreTotal[7], 12);
  EXPECT_EQ(start.nReserved[3], 0);

  // A short buffer gets what fits, and nothing behind it.
  std::vector<std::uint8_t> shorter(100, 0xEE);
  table->FillStartData(shorter.data(), 96, 0, 0);
  std::int32_t word22;
  // Word 22 starts at byte 88 and still fits into the 96 bytes offered. Byte 96 is the first one
  // that has to stay untouched.
  std::memcpy(&word22, shorter.data() + 88, 4);
  EXPECT_EQ(word22, 0);
  EXPECT_EQ(shorter[96], 0xEE);

  std::vector<std::uint8_t> table_data(64, 0xEE);
  table->FillTableData(table_data.data(), 64, 0, 0);
  EXPECT_EQ(table_data[63], 0);
}

// A game whose last trick went to the given chair, with points and bottom cards.
class ResultTable : public CCardTable {
 public:
  using CCardTable::CCardTable;
  // Replaces the count from played tricks, so a test can set the defenders' points directly.
  std::int32_t GetDefenderPoints() override { return points; }
  // Reports a pair as the winning cards of the last trick, for which the result test expects a
  // bottom multiplier of 2.
  std::int32_t GetWinningCards(std::int32_t, CardId* out) override {
    out[0] = Card(0, kSix);
    out[1] = Card(0, kSix, 1);
    return 2;
  }
  std::int32_t CountValidCards(const CardId* ids) override { return CountValidIds(ids, THROW_CARDS); }
  std::int32_t points = 0;
};

// The first four bottom cards are worth 10 + 5 + 0 + 10 = 25. Doubled and added to the 60 points
// of the defenders they give 110; the king in slot 4 would have raised the 25 to 35.
TEST_F(CardTable, ResultRecordSettlesTheHandAndAdvancesTheLevels) {
  auto table = MakeCardTable<ResultTable>();
  SeatAll(*table);
  table->m_nFirstChair = 0;
  // Needs the first chair set beforehand, because the sides are derived from it: chairs 0 and 2
  // against 1 and 3.
  table->MarkTeams();
  std::fill(std::begin(table->m_nChairLevel), std::end(table->m_nChairLevel), 3);
  table->m_nBottomCards[0] = Card(1, kKing);
  table->m_nBottomCards[1] = Card(2, kFive);
  table->m_nBottomCards[2] = Card(2, kTwo);
  table->m_nBottomCards[3] = Card(3, kTen);
  table->m_nBottomCards[4] = Card(3, kKing);  // behind the bottom count: not counted
  table->points = 60;

  // The last trick went to a defender: the bottom's 25 points count twice.
  table->m_nCurrentChair = 1;
  CardGameResult result{};
  ASSERT_EQ(table->FillGameResult(&result.base, 0, 0), 1);
  EXPECT_EQ(result.bBottomToDefenders, 1);
  EXPECT_EQ(result.nBottomMultiplier, 2);
  EXPECT_EQ(result.nBottomPoints, 25);
  EXPECT_EQ(result.nPoints, 110);
  EXPECT_EQ(result.nBottomCards[3], Card(3, kTen));
  // 110 against 80 in steps of 20: the defenders rise by 1.
  EXPECT_EQ(result.nWraps, 0);
  EXPECT_EQ(result.nChairLevel[0], 3);
  EXPECT_EQ(result.nChairLevel[1], 4);
  EXPECT_EQ(result.nChairLevel[3], 4);
  EXPECT_EQ(result.nNextBanker, 3) << "the next defender before the banker";
  // One more than the single level gained: winning defenders get an extra step on top of their
  // level steps.
  EXPECT_EQ(result.base.nStep[1], 2);
  EXPECT_EQ(result.base.nStep[0], -2);
  EXPECT_EQ(result.base.nOpponent, 0);
  EXPECT_EQ(result.base.nChairCount, 4) << "the base part is filled too";

  // The banker's side took the last trick and the defenders only 30.
  table->points = 30;
  // Chair 2 is on the banker's side, so the bottom adds nothing and the 30 points stay. The
  // banker's side then rises three levels, from 3 to 6.
  table->m_nCurrentChair = 2;
  CardGameResult kept{};
  table->FillGameResult(&kept.base, 0, 0);
  EXPECT_EQ(kept.bBottomToDefenders, 0);
  EXPECT_EQ(kept.nPoints, 30);
  EXPECT_EQ(kept.nChairLevel[0], 6);
  EXPECT_EQ(kept.nChairLevel[2], 6);
  EXPECT_EQ(kept.nNextBanker, 2) << "the banker's partner";
  EXPECT_EQ(kept.base.nOpponent, 1);
}

// Below 80 the banker's side wins, and the shortfall is rounded up to whole steps of 20: 30 points
// lack 50 and give 3, 40 give 2, 79 give 1. Zero or less gives 5. From 80 on the defenders win and
// the excess is rounded down, so 125 gives 2 and 80 itself gives 0.
TEST_F(CardTable, LevelStepsFromThePoints) {
  struct Case {
    std::int32_t points, steps, defendersWon;
  };
  const std::vector<Case> cases = {
      {0, 5, 0}, {30, 3, 0}, {40, 2, 0}, {79, 1, 0}, {80, 0, 1}, {125, 2, 1}, {-10, 5, 0},
  };
  auto table = MakeCardTable();
  for (const Case& c : cases) {
    CardGameResult result{};
    result.nPoints = c.points;
    std::int32_t won = 0;
    EXPECT_EQ(table->CalcLevelChange(&result, 0, won), c.steps) << c.points;
    EXPECT_EQ(won, c.defendersWon) << c.points;
  }

  // Without a step size the hand moves no level.
  TableParams p;
  // A step of 0 must not be divided by. The winner is still decided at 80, only the number of
  // steps is 0.
  p.scoreStep = 0;
  auto flat = MakeCardTable(p);
  for (const Case& c : cases) {
    CardGameResult result{};
    result.nPoints = c.points;
    std::int32_t won = 0;
    EXPECT_EQ(flat->CalcLevelChange(&result, 0, won), 0) << c.points;
    EXPECT_EQ(won, c.defendersWon) << c.points;
  }
}

// With first chair 1, the defenders are chairs 0 and 2. Their 125 points give 2 level steps plus 1
// for winning, hence 3; the banker's side gets no such extra and moves 3 for 30 points.
TEST_F(CardTable, SettleScoresMovesStepsBetweenTheSides) {
  auto table = MakeCardTable();
  SeatAll(*table);
  table->m_nFirstChair = 1;
  table->MarkTeams();
  CardGameResult result{};
  std::int32_t deltas[MAX_CHAIRS] = {};
  result.nPoints = 125;
  EXPECT_EQ(table->SettleScores(&result.base, 0, 0, deltas), 0);
  EXPECT_EQ(deltas[0], 3);
  EXPECT_EQ(deltas[1], -3);
  EXPECT_EQ(deltas[2], 3);
  EXPECT_EQ(deltas[3], -3);

  result.nPoints = 30;
  // The array still holds the first deltas. Chair 1 had -3 and must now show 3, which proves that
  // values are replaced and not added up.
  table->SettleScores(&result.base, 0, 0, deltas);
  EXPECT_EQ(deltas[1], 3);
  EXPECT_EQ(deltas[0], -3);

  // In team mode 1 a settled chair takes its unsettled partner's loss.
  table->m_dwTeamMode = 1;
  table->m_bChairSettled[0] = 1;
  // Chair 0 takes the 3 of chair 2 on top of its own, which makes -6 and 0. The winners' side is
  // unchanged and the total stays zero.
  table->SettleScores(&result.base, 0, 0, deltas);
  EXPECT_EQ(deltas[0], -6);
  EXPECT_EQ(deltas[2], 0);
  EXPECT_EQ(deltas[1], 3);

  TableParams p;
  p.scoreStep = 0;
  auto flat = MakeCardTable(p);
  SeatAll(*flat);
  flat->MarkTeams();
  result.nPoints = 100;
  flat->SettleScores(&result.base, 0, 0, deltas);
  EXPECT_EQ(deltas[0], -1) << "no step size: the winners still move one";
}

// Levels run from 1 to 13. Three steps up from 12 go to 13, 1 and 2, passing the top once; under
// the redraw rule the advance ends at 1 and the remaining step is dropped.
TEST_F(CardTable, AdvanceLevelWrapsFromTheHighestToTheLowest) {
  auto table = MakeCardTable();
  table->m_nChairLevel[2] = 12;
  std::int32_t wraps = 0;
  EXPECT_EQ(table->AdvanceLevel(2, 3, wraps), 2);
  EXPECT_EQ(wraps, 1);
  EXPECT_EQ(table->m_nChairLevel[2], 2);

  auto redraw = MakeCardTable(RULE_LEVEL_WRAP_REDRAW);
  redraw->m_nChairLevel[2] = 12;
  wraps = 0;
  EXPECT_EQ(redraw->AdvanceLevel(2, 3, wraps), 1) << "the advance stops at the wrap";
  EXPECT_EQ(wraps, 1);
  EXPECT_EQ(redraw->AdvanceLevel(-1, 3, wraps), 0) << "a chair outside the table";
}

// The first chair's side is team 0, so the teams follow the banker and not the chair numbers.
// NextPlayingChair looks at the chair opposite: a lone banker has no partner there and gets itself
// back, while 0 and 2 answer each other even though chair 3 is on their team too.
TEST_F(CardTable, TeamsAndPartners) {
  auto table = MakeCardTable();
  table->m_nFirstChair = 1;
  table->MarkTeams();
  EXPECT_EQ(std::vector<std::int32_t>(table->m_nTeamOfChair, table->m_nTeamOfChair + 4),
            (std::vector<std::int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(table->NextPlayingChair(1), 3);
  EXPECT_EQ(table->IsSameTeam(1, 3), 1);
  EXPECT_EQ(table->IsSameTeam(1, 4), 0) << "a chair outside the table is on no team";

  auto alone = MakeCardTable(RULE_BANKER_ALONE);
  alone->m_nFirstChair = 1;
  alone->MarkTeams();
  EXPECT_EQ(std::vector<std::int32_t>(alone->m_nTeamOfChair, alone->m_nTeamOfChair + 4),
            (std::vector<std::int32_t>{1, 0, 1, 1}));
  EXPECT_EQ(alone->NextPlayingChair(1), 1);
  EXPECT_EQ(alone->NextPlayingChair(2), 0);
  EXPECT_EQ(alone->NextPlayingChair(0), 2);
}

// The last argument tells whether the defenders won. If not, the bank goes to the banker's
// partner, here from 0 to 2. If so, the search goes backwards from the banker to the first chair
// of the other team, here 3.
TEST_F(CardTable, ChooseBankerWalksOneRoundAtMost) {
  auto table = MakeCardTable();
  table->m_nFirstChair = 0;
  table->MarkTeams();
  CardGameResult result{};
  EXPECT_EQ(table->ChooseBanker(&result, 0, 0), 2);
  EXPECT_EQ(table->ChooseBanker(&result, 0, 1), 3);

  // Before the teams are marked every chair shares team -1: no chair is
  // outside the banker's team, and the previous chair is answered.
  auto unmarked = MakeCardTable();
  unmarked->m_nFirstChair = 1;
  EXPECT_EQ(unmarked->ChooseBanker(&result, 0, 1), 0);
  EXPECT_EQ(unmarked->ChooseBanker(&result, 0, 0), 0);

  // The banker alone keeps the bank when its side wins.
  auto alone = MakeCardTable(RULE_BANKER_ALONE);
  alone->m_nFirstChair = 2;
  alone->MarkTeams();
  EXPECT_EQ(alone->ChooseBanker(&result, 0, 0), 2);

  // After a wrap under the redraw rule the banker is drawn.
  auto redraw = MakeCardTable(RULE_LEVEL_WRAP_REDRAW);
  result.nWraps = 1;
  const std::int32_t drawn = redraw->ChooseBanker(&result, 0, 0);
  // The draw is random, so only its range can be checked.
  EXPECT_GE(drawn, 0);
  EXPECT_LT(drawn, 4);
}

// The first flag needs a final level and a next banker whose level has not gone past it: 6 of 6
// sets it, 7 does not. The second needs both a wrap and the redraw rule. They use the separate
// values 1 and 2.
TEST_F(CardTable, ResultFlagsFollowTheFinalLevelAndTheWrap) {
  auto table = MakeCardTable();
  CardGameResult result{};
  result.nNextBanker = 1;
  table->m_nChairLevel[1] = 6;
  EXPECT_EQ(table->GetResultFlag1(&result.base, 0), 0u) << "no final level";
  table->m_nFinalLevel = 6;
  table->m_bMatchLatched = 1;
  EXPECT_EQ(table->GetResultFlag1(&result.base, 0), 1u);
  table->m_nChairLevel[1] = 7;
  EXPECT_EQ(table->GetResultFlag1(&result.base, 0), 0u);
  // 40 would index far beyond the level array, so the chair has to be checked before its level is
  // read.
  result.nNextBanker = 40;
  EXPECT_EQ(table->GetResultFlag1(&result.base, 0), 0u) << "a next banker outside the chairs";

  result.nWraps = 1;
  EXPECT_EQ(table->GetResultFlag2(&result.base, 0), 0u);
  EXPECT_EQ(MakeCardTable(RULE_LEVEL_WRAP_REDRAW)->GetResultFlag2(&result.base, 0), 2u);
}

// A table counts as busy in two ways: by its playing status, or between hands while a latched
// match has not passed its final level. With final level 10, trump rank 10 is still busy and 11 is
// idle, until the status word says that a game is on.
TEST_F(CardTable, IdleAndPlayingFollowTheFinalLevel) {
  auto table = MakeCardTable();
  EXPECT_EQ(table->IsGameIdle(), 1);
  EXPECT_EQ(table->IsPlaying(0, 0), 0);
  EXPECT_EQ(table->IsPlaying(0, 1), 1) << "the match flag is not above the given value";
  table->m_nFinalLevel = 10;
  table->m_bMatchLatched = 1;
  table->m_nTrumpRank = 10;
  EXPECT_EQ(table->IsGameIdle(), 0);
  EXPECT_EQ(table->IsPlaying(0, 0), 1);
  table->m_nTrumpRank = 11;
  EXPECT_EQ(table->IsGameIdle(), 1);
  EXPECT_EQ(table->IsPlaying(0, 0), 0);
  table->m_dwStatus = TS_PLAYING_GAME;
  EXPECT_EQ(table->IsGameIdle(), 0);
  EXPECT_EQ(table->IsPlaying(0, 0), 1);
}

// Each step swaps the waiting bit and keeps the playing bit, so two waiting phases are never set
// together.
TEST_F(CardTable, PhaseStepsMoveTheStatusWord) {
  auto table = MakeCardTable();
  EXPECT_EQ(table->OnGameStarted(), TS_PLAYING_GAME | TS_WAITING_CALL);
  EXPECT_EQ(table->EndCallPhase(), TS_PLAYING_GAME | TS_WAITING_TRUMP);
  EXPECT_EQ(table->EndBottomPhase(), TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM);
  EXPECT_EQ(table->StartThrowPhase(), TS_PLAYING_GAME | TS_WAITING_THROW);
  table->m_dwStatus = TS_PLAYING_GAME;
  EXPECT_EQ(table->SetWaitingThrow(), TS_PLAYING_GAME | TS_WAITING_THROW);
  // Entering the throw phase writes the whole status word: the old flag disappears and the playing
  // bit appears although it was not set before.
  table->m_dwStatus = TS_FLAG_80;
  EXPECT_EQ(table->EnterThrowPhase(nullptr), TS_PLAYING_GAME | TS_WAITING_THROW);
}

// The first argument is the asking chair, the second the limit in seconds. While time remains the
// answer is the asking chair itself; afterwards it is the chair that holds up the table. An answer
// equal to the asker is thus ambiguous, as the last check shows.
TEST_F(CardTable, TurnTimeoutByPhase) {
  auto table = MakeCardTable();
  table->m_dwStatusTick = clock_.TickCount();
  table->m_dwChairStatus[0] = CHAIR_READY;
  EXPECT_EQ(table->CheckTurnTimeout(3, 10), 3);
  // One millisecond beyond the limit of 10 seconds.
  clock_.Advance(10001);
  EXPECT_EQ(table->CheckTurnTimeout(3, 10), 1) << "the first chair not ready";
  for (auto& status : table->m_dwChairStatus) status |= CHAIR_READY;
  // Nobody is left to blame when all chairs are ready, so the answer falls to chair 0.
  EXPECT_EQ(table->CheckTurnTimeout(3, 10), 0);

  table->m_dwStatus = TS_PLAYING_GAME | TS_WAITING_TRUMP;
  table->m_dwChairStatus[0] |= CHAIR_PASSED_CALL;
  EXPECT_EQ(table->CheckTurnTimeout(3, 10), 1) << "the first chair that has not passed";

  table->m_dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
  table->m_nCurrentChair = 2;
  // The throw phase measures from the start of the turn and not from the last status change, so
  // the time already passed no longer counts.
  table->m_dwTurnStartTick = clock_.TickCount();
  EXPECT_EQ(table->CheckTurnTimeout(3, 10), 3);
  clock_.Advance(10001);
  EXPECT_EQ(table->CheckTurnTimeout(3, 10), 2);
  EXPECT_EQ(table->CheckTurnTimeout(2, 10), 2);
}

// A card layer whose throw times come from an ini file.
class IniTable : public CCardTable {
 public:
  using CCardTable::CCardTable;
  // The path matches the file that the test writes into the fixture's file system.
  std::string GetIniFileName() override { return "/prog/PeMkSvr.ini"; }
};

// The times are read only when the bout count is 1. In bout 0 the constructed 25 seconds stay,
// although the file already offers 40 and 20.
TEST_F(CardTable, ThrowTimesAreReadOnTheFirstBoutOnly) {
  fs_.WriteWholeFile("/prog/PeMkSvr.ini", "[FirstThrowTime]\r\n-1=40\r\n[OtherThrowTime]\r\n-1=20\r\n");
  auto table = MakeCardTable<IniTable>();
  table->ReadThrowTimes();
  EXPECT_EQ(table->m_nFirstThrowTime, 25) << "bout 0";
  table->m_nBoutCount = 1;
  table->ReadThrowTimes();
  EXPECT_EQ(table->m_nFirstThrowTime, 40);
  EXPECT_EQ(table->m_nOtherThrowTime, 20);

  auto plain = MakeCardTable();
  plain->m_nBoutCount = 1;
  // The read replaces the constructed 25 even without a file, so 30 is the fallback of reading and
  // not of construction.
  plain->ReadThrowTimes();
  EXPECT_EQ(plain->m_nFirstThrowTime, 30) << "no ini file: 30";
  EXPECT_EQ(plain->m_nOtherThrowTime, 30);
}

// Looking up a card also consumes it: the record goes to CARD_OUT, so repeated calls return the
// first king, then its second copy, then -1. Owner and index must both match.
TEST_F(CardTable, CardRecordsAreFoundByOwnerIndexAndState) {
  auto table = MakeCardTable();
  // Blank records have owner -1, so they can't match any chair.
  std::vector<CardRecord> records(108, CardRecord{-1, 0, 0, 0, 0, -1, 0, 0});
  records[5] = CardRecord{Card(1, kKing), Ix(1, kKing), 1, kKing, CARD_IN_HAND, 2, 0, 0};
  records[9] = CardRecord{Card(1, kKing, 1), Ix(1, kKing), 1, kKing, CARD_IN_HAND, 2, 0, 0};
  records[12] = CardRecord{Card(1, kQueen), Ix(1, kQueen), 1, kQueen, CARD_IN_HAND, 3, 0, 0};
  EXPECT_EQ(table->FindCardOfIndex(nullptr, 2, Ix(1, kKing)), -1);
  EXPECT_EQ(table->FindCardOfIndex(records.data(), 2, Ix(1, kKing)), Card(1, kKing));
  EXPECT_EQ(records[5].nState, CARD_OUT);
  EXPECT_EQ(table->FindCardOfIndex(records.data(), 2, Ix(1, kKing)), Card(1, kKing, 1));
  EXPECT_EQ(table->FindCardOfIndex(records.data(), 2, Ix(1, kKing)), -1);
  EXPECT_EQ(table->FindCardOfIndex(records.data(), 2, Ix(1, kQueen)), -1) << "another owner";

  // The card layer keeps no records: counts give no cards, and no card is in a hand.
  CardId out[THROW_CARDS];
  const CountArray two = Counts({{Ix(1, kKing), 2}});
  EXPECT_EQ(table->CountsToCards(two.data(), out, 2), 0);
  EXPECT_EQ(out[0], -1);
  const CardId some[] = {-1, Card(0, kTwo)};
  EXPECT_EQ(table->IsCardInHand(0, some, 2), 0);
  // The first entry alone is a gap, and a list without real cards counts as held. With the second
  // entry included the answer turns to 0.
  EXPECT_EQ(table->IsCardInHand(0, some, 1), 1);
}

// The count table serves as a set of wanted indexes, so a count of 1 still lets both aces through.
// The output is sorted by index, copies stay in hand order, and unused places are filled with -1.
TEST_F(CardTable, FilterCardsBySuitOrdersByIndexThenHand) {
  auto table = MakeCardTable();
  const CardId hand[] = {Card(0, kAce), Card(1, kTwo), Card(0, kKing), -1, Card(0, kAce, 1), Card(2, kTen)};
  const CountArray flags = Counts({{Ix(0, kAce), 1}, {Ix(0, kKing), 1}});
  CardId out[6];
  table->FilterCardsBySuit(flags.data(), hand, 6, out);
  EXPECT_EQ(std::vector<CardId>(out, out + 6),
            (std::vector<CardId>{Card(0, kKing), Card(0, kAce), Card(0, kAce, 1), -1, -1, -1}));
}

TEST_F(CardTable, CountsAndPointsOfCardLists) {
  auto table = MakeCardTable();
  // Only ids from 0 to 107 count: the -1, the -7 and the 200 drop out, which leaves three cards.
  const CardId ids[] = {Card(0, kFive), -1, 200, Card(3, kKing, 1), -7, Card(4, kBig)};
  EXPECT_EQ(table->GetCardCount(ids, 6), 3);
  CardId bottom[THROW_CARDS];
  FillInvalid(bottom, THROW_CARDS);
  std::copy(std::begin(ids), std::end(ids), bottom);
  // Overwrites the invalid 200 with a ten. The full list is then worth 5 + 10 + 10 plus 10 for the
  // king in slot 40, together 35, while the first four slots alone give 25.
  bottom[2] = Card(2, kTen);
  bottom[40] = Card(2, kKing);
  EXPECT_EQ(table->SumPoints(0, bottom, 0), 35);
  EXPECT_EQ(table->SumPointsOf(bottom), 25) << "the first four";
  table->m_nHandCounts[2][Ix(0, kAce)] = 2;
  table->m_nHandCounts[2][Ix(3, kTwo)] = 1;
  EXPECT_EQ(table->CountChairCards(2), 3);
  // A chair number outside the table gives 0 and must not reach the count array.
  EXPECT_EQ(table->CountChairCards(9), 0);
}

}  // namespace
}  // namespace rules_test
