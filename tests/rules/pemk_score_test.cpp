// The end of a hand: result steps and level steps from the defenders'
// points, level marks and match levels, the next banker, the settlement
// hooks, the base score of the server ini and the length of a match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pemk_fixture.h"

namespace rules_test {
namespace {

using GameScore = LoggedGameTableTest;

// Copies the first four entries into a vector so that EXPECT_EQ can compare and print them. The
// caller must pass at least four values; anything after the fourth chair is ignored.
std::vector<std::int32_t> Four(const std::int32_t* words) { return std::vector<std::int32_t>(words, words + 4); }

// The points are chosen on both sides of the limits 35, 75, 115 and 155, so a limit moved by one
// fails. At 36, for example, the banker's side still wins, but with one step instead of two and a
// score step of 2 instead of 4.
TEST_F(GameScore, TheDefendersPointsGiveTheStepsOfBothSides) {
  struct Case {
    std::int32_t points;
    std::int32_t steps;
    std::int32_t defendersWon;
    std::int32_t bankerStep;
  } cases[] = {
      {0, 2, 0, 4},      {35, 2, 0, 4},     {36, 1, 0, 2},    {40, 1, 0, 2},    {75, 1, 0, 2},
      {76, 0, 1, -2},    {80, 0, 1, -2},    {115, 0, 1, -2},  {116, 1, 1, -4},  {120, 1, 1, -4},
      {155, 1, 1, -4},   {156, 2, 1, -6},   {160, 2, 1, -6},  {400, 2, 1, -6},
  };
  CPeMkTable& t = table();
  // With the banker on chair 1 the expected signs fall on the odd chairs, so a settlement that
  // takes chair 0 for the banker fails here.
  t.m_nFirstChair = 1;
  for (const Case& c : cases) {
    GameResult result{};
    result.card.nPoints = c.points;
    std::int32_t won = 0;
    EXPECT_EQ(t.CalcLevelChange(&result.card, 0, won), c.steps) << c.points;
    EXPECT_EQ(won, c.defendersWon) << c.points;
    // The nines mark places that were not written. The fifth one must survive the call, which
    // shows that the loop over chairs stops at four.
    std::int32_t steps[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(t.SettleScores(&result.card.base, 0, 0, steps), 1);
    EXPECT_EQ(Four(steps), (std::vector<std::int32_t>{-c.bankerStep, c.bankerStep, -c.bankerStep, c.bankerStep}))
        << c.points << ": the banker (1) and its partner (3)";
    EXPECT_EQ(steps[4], 9) << "chairs of the game only";
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(GameScore, StepsThatDoNotAddUpToZeroAreLoggedAndCleared) {
  CPeMkTable& t = table();
  // At 20 points the banker's side gets 4 per chair, so three chairs would hold 4, 4 and -4. That
  // sums to 4 instead of 0, and this forces the error path.
  t.m_nChairCount = 3;  // banker 0 with its partner 1 against chair 2 alone
  GameResult result{};
  result.card.nPoints = 20;
  std::int32_t steps[4] = {};
  EXPECT_EQ(t.SettleScores(&result.card.base, 0, 0, steps), 1);
  EXPECT_EQ(Four(steps), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_NE(Log().find("错误的记分错误，记分总和不为0!"), std::string::npos);
}

TEST_F(GameScore, ThePartnerKeepsTheBankBelowEightyPoints) {
  CPeMkTable& t = table();
  // Each row is banker, points, next banker. Below 80 the bank goes to (banker + 2) % 4, from 80
  // on to (banker + 3) % 4. The limit is not the winning limit of 76: at 79 the defenders have
  // won, yet the partner still gets the bank.
  const std::int32_t cases[][3] = {{1, 75, 3}, {1, 79, 3}, {1, 80, 0}, {1, 200, 0}, {0, 10, 2}, {0, 80, 3}};
  for (const auto& c : cases) {
    CardGameResult result{};
    result.nPoints = c[1];
    EXPECT_EQ(t.ChooseBanker(&result, 0, c[0]), c[2]) << "banker " << c[0] << ", " << c[1] << " points";
  }
}

// Marks run from 1 to 13 and wrap to 1. From 8, two steps end at 9 because the ten stops the walk.
// From 9 the banker's side goes on to 11, while the defenders stay at 9.
TEST_F(GameScore, MarksStopAtTheTenAndTheKing) {
  struct Case {
    std::int32_t mark;
    std::int32_t steps;
    std::int32_t defenders;
    std::int32_t expected;
  } cases[] = {
      {8, 2, 0, 9},  {8, 2, 1, 9},  {9, 2, 0, 11}, {9, 2, 1, 9},   {9, 1, 1, 9},  {10, 2, 1, 12},
      {11, 2, 0, 12}, {11, 2, 1, 12}, {12, 2, 0, 1}, {12, 2, 1, 12}, {12, 1, 0, 13}, {13, 1, 0, 1},
      {13, 2, 1, 2},  {5, 0, 1, 5},   {13, 0, 1, 13}, {1, 2, 0, 3},
  };
  for (const Case& c : cases) {
    CPeMkTable& t = table();
    // The advance stores its result in the table, so the starting mark has to be set again for
    // each case.
    t.m_nLevelMark[2] = c.mark;
    EXPECT_EQ(t.AdvanceChairMark(2, c.steps, c.defenders), c.expected)
        << c.mark << " + " << c.steps << (c.defenders ? " (defenders)" : " (banker's side)");
    EXPECT_EQ(t.m_nLevelMark[2], c.expected);
  }
  EXPECT_EQ(table().AdvanceChairMark(4, 2, 0), 0) << "no such chair";
}

// Level 10 is the jack and 13 the ace. From 9, two steps stop at 10; from 13 the banker's side
// passes on to 15. A side already at 14 is past the stops, so even defenders move freely to 16.
TEST_F(GameScore, MatchLevelsStopAtTheJackAndTheAceInTheFirstRound) {
  struct Case {
    std::int32_t level;
    std::int32_t steps;
    std::int32_t defenders;
    std::int32_t expected;
  } cases[] = {
      {12, 2, 0, 13}, {12, 2, 1, 13}, {13, 2, 0, 15}, {9, 2, 0, 10}, {9, 2, 1, 10}, {10, 2, 0, 12},
      {10, 1, 1, 10}, {1, 2, 0, 3},   {14, 2, 1, 16},
      // Reaching the ace exactly counts as the ace, not as level 0.
      {11, 2, 0, 13}, {11, 2, 1, 13}, {12, 1, 0, 13}, {12, 1, 1, 13},
      // Defenders standing on the ace stay there.
      {13, 2, 1, 13}, {13, 1, 1, 13},
  };
  for (const Case& c : cases) {
    CPeMkTable& t = table();
    t.m_nMatchLevel[1] = c.level;
    EXPECT_EQ(t.AdvanceChairLevel(1, c.steps, c.defenders), c.expected)
        << c.level << " + " << c.steps << (c.defenders ? " (defenders)" : " (banker's side)");
    EXPECT_EQ(t.m_nMatchLevel[1], c.expected);
  }
}

TEST_F(GameScore, OnlyTheWinningSideAdvances) {
  CPeMkTable& t = table();
  t.m_nFirstChair = 0;
  for (std::int32_t c = 0; c < 4; ++c) {
    t.m_nLevelMark[c] = 8;
    t.m_nMatchLevel[c] = 8;
  }
  GameResult result{};
  // 30 points give the banker's side two steps. Chairs 0 and 2 go from mark 8 to 9, held by the
  // ten, and from level 8 to 10, while chairs 1 and 3 keep their 8.
  result.card.nPoints = 30;
  std::int32_t won = 0;
  std::int32_t wraps = 7;
  EXPECT_EQ(t.CalcResult(&result.card, 0, won, wraps), 7) << "the wraps come back as they went in";
  EXPECT_EQ(won, 0);
  EXPECT_EQ(Four(t.m_nLevelMark), (std::vector<std::int32_t>{9, 8, 9, 8}));
  EXPECT_EQ(Four(t.m_nMatchLevel), (std::vector<std::int32_t>{10, 8, 10, 8}));

  // The second hand runs on the marks left by the first. 160 points give the defenders two steps,
  // so chairs 1 and 3 catch up and the banker's side stays where it was.
  result.card.nPoints = 160;
  won = 0;
  wraps = 0;
  EXPECT_EQ(t.CalcResult(&result.card, 0, won, wraps), 0);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(Four(t.m_nLevelMark), (std::vector<std::int32_t>{9, 9, 9, 9}));
  EXPECT_EQ(Four(t.m_nMatchLevel), (std::vector<std::int32_t>{10, 10, 10, 10}));
}

TEST_F(GameScore, TheStepsBecomeScoreAndSilverChanges) {
  CPeMkTable& t = table();
  SeatAll(t);
  GameResult result{};
  const std::int32_t steps[4] = {2, -2, 2, -2};
  std::copy(steps, steps + 4, result.card.base.nStep);
  // A score change is the step times the base score, 2 x 3 = 6. With a base silver of 10 the
  // silver becomes 20 and not 25, because the change overwrites the 5 already there instead of
  // adding to it.
  t.m_nBaseScore = 3;
  std::int32_t score[8] = {};
  std::int32_t silver[8] = {5, 5, 5, 5};
  EXPECT_EQ(t.OnResultHook(&result.card.base, 0, score, silver), 0);
  EXPECT_EQ(Four(score), (std::vector<std::int32_t>{6, -6, 6, -6}));
  EXPECT_EQ(Four(silver), (std::vector<std::int32_t>{5, 5, 5, 5})) << "no base silver";
  t.m_nBaseSilver = 10;
  EXPECT_EQ(t.OnResultHook(&result.card.base, 0, score, silver), 0);
  EXPECT_EQ(Four(silver), (std::vector<std::int32_t>{20, -20, 20, -20}));
}

TEST_F(GameScore, TheScoreHistoryKeepsThirtyHands) {
  CPeMkTable& t = table();
  SeatAll(t);
  GameResult result{};
  const std::int32_t changes[4] = {6, -6, 6, -6};
  std::copy(changes, changes + 4, result.card.base.nScoreDelta);
  // The history column is (bout - 1) % 30, so bouts 1 and 31 share column 0. The running totals
  // are not cut back when a column is reused: chair 0 ends with 6 + 2 = 8.
  t.m_nBoutCount = 1;
  t.ApplyResultToPlayers(&result.card.base, sizeof result);
  EXPECT_EQ(t.m_nScoreHistory[0][0], 6);
  EXPECT_EQ(t.m_nScoreHistory[1][0], -6);
  EXPECT_EQ(t.m_pChairUsers[1]->nScore, -6) << "the base operation ran first";
  t.m_nBoutCount = 31;
  result.card.base.nScoreDelta[0] = 2;
  t.ApplyResultToPlayers(&result.card.base, sizeof result);
  EXPECT_EQ(t.m_nScoreHistory[0][0], 2) << "bout 31 takes place 0 again";
  EXPECT_EQ(Four(t.m_nScoreTotal), (std::vector<std::int32_t>{8, -12, 12, -12}));

  // A silver game keeps the silver changes.
  t.m_nBaseSilver = 4;
  t.m_nBoutCount = 2;
  // Chair 3 still has a score change of -6, so finding 40 in the history proves that the silver
  // value was taken. Bout 2 puts it in column 1.
  result.card.base.nSilverDelta[3] = 40;
  t.ApplyResultToPlayers(&result.card.base, sizeof result);
  EXPECT_EQ(t.m_nScoreHistory[3][1], 40);
}

TEST_F(GameScore, TheRoomsBaseScoreReplacesTheNextOneWhenAboveZero) {
  CPeMkTable& t = table();
  // Taken before any ini exists, this is the value expected whenever the ini gives nothing usable:
  // no file, no entry under -1, or an entry of zero or less.
  const std::int32_t resolved = t.ResolveBaseScore(0);
  struct Case {
    const char* ini;  // null: no file
    std::int32_t expected;
  } cases[] = {
      {nullptr, resolved},
      {"[basescore]\r\n-1=5\r\n", 5},
      {"[basescore]\r\n-1=0\r\n", resolved},
      {"[basescore]\r\n-1=-3\r\n", resolved},
      {"[basescore]\r\n7=5\r\n", resolved},
  };
  for (const Case& c : cases) {
    // Removing the file first keeps the ini of one case from answering for the next.
    fs_.RemoveFile("/prog/PeMkSvr.ini");
    if (c.ini) fs_.WriteWholeFile("/prog/PeMkSvr.ini", c.ini);
    GameResult result{};
    t.ReadBaseScore(&result.card.base, sizeof result, 0);
    EXPECT_EQ(result.card.nNextBaseScore, c.expected) << (c.ini ? c.ini : "no file");
    EXPECT_EQ(result.card.base.nNextBaseSilver, t.ResolveBaseSilver(0)) << "the base operation ran first";
  }
}

TEST_F(GameScore, AnUnfinishedMatchKeepsTheTablePlayingAndItsChairs) {
  // The two answers are not opposites. With bouts to go but no latch, the match counts as playing
  // and the table as idle at the same time.
  struct Case {
    const char* what;
    std::int32_t leastBout, leastRank, bout, latched, topLevel;
    std::uint32_t status;
    std::int32_t playing, idle;
  } cases[] = {
      {"no rules, a game running", 0, 0, 3, 1, 1, TS_PLAYING_GAME, 1, 0},
      {"no rules, between games", 0, 0, 3, 1, 1, 0, 0, 1},
      {"bouts to go", 5, 0, 3, 1, 1, 0, 1, 0},
      {"bouts to go, not latched", 5, 0, 3, 0, 1, 0, 1, 1},
      {"bouts done", 5, 0, 5, 1, 1, 0, 0, 1},
      {"before the first bout", 5, 0, 0, 0, 1, 0, 0, 1},
      {"a level to reach", 0, 10, 3, 1, 9, 0, 1, 0},
      {"the level reached", 0, 10, 3, 1, 10, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // A fresh table per case keeps the level, latch, status and turn clock of one row out of the
    // next.
    table_ = MakeGameTable();
    CPeMkTable& t = table();
    t.m_nLeastBout = c.leastBout;
    t.m_nLeastRank = c.leastRank;
    t.m_nBoutCount = c.bout;
    t.m_bMatchLatched = c.latched;
    t.m_nMatchLevel[2] = c.topLevel;
    t.SetTableStatus(c.status);
    EXPECT_EQ(t.IsPlaying(0, 0), c.playing) << c.what;
    EXPECT_EQ(t.IsGameIdle(), c.idle) << c.what;

    // A chair that waited too long gives way to the current chair, unless
    // the match is unfinished.
    t.SetCurrentChair(1, 10);
    // 5001 ms is just over a limit of five seconds and well within one of six, so the same wait
    // tests both outcomes.
    clock_.Advance(5001);
    EXPECT_EQ(t.CheckTurnTimeout(1, 5), 1) << c.what << ": the current chair";
    EXPECT_EQ(t.CheckTurnTimeout(3, 6), 3) << c.what << ": within its seconds";
    // Chair 3 keeps its place only when the match is unfinished and no hand is running. With
    // TS_PLAYING_GAME set the timeout applies again, and the current chair 1 is returned.
    EXPECT_EQ(t.CheckTurnTimeout(3, 5), c.playing && !(c.status & TS_PLAYING_GAME) ? 3 : 1) << c.what;
  }
}

}  // namespace
}  // namespace rules_test
