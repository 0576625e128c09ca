/*
 * Drives StartGame through its refusals and its success, then checks the records built from the
 * table and the step that readies it for the next game. A test takes the permissive StartArgs,
 * tightens one limit and calls Start, which returns 1 or a refusal code and may name a chair. The
 * side effects show the order of the checks: an empty chair or too few ready chairs refuses before
 * any count grows, while the later limits refuse after bouts were raised. StepTable logs the hooks
 * that run once the checks have passed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/game_table.h"
#include "table_fixture.h"

namespace rules_test {
namespace {

// StartGame's arguments after the out chair, with values that let every player start.
struct StartArgs {
  std::int32_t silverMultiplier = 1, minSilver = 0, feePerHundred = 0, escapeCap = 0, escapeFeePercent = 0;
  std::int32_t winLimit = 0, roomKind = 0, fixedFee = 0, silverBaseCap = 0, durationCap = 0;
  std::int32_t baseScore = 10, minScore = -100000, maxScore = 100000, playerBouts = 1000, tableBouts = 1000;
  std::int32_t leastReady = 0, rate = 0, rateThreshold = 0;

  // Passes the fields by position. They all have the same type, so a swapped pair would still
  // compile and quietly test the wrong limit.
  std::int32_t Start(CGameTable& table, std::int32_t* outChair) const {
    return table.StartGame(outChair, silverMultiplier, minSilver, feePerHundred, escapeCap, escapeFeePercent, winLimit,
                           roomKind, fixedFee, silverBaseCap, durationCap, baseScore, minScore, maxScore, playerBouts,
                           tableBouts, leastReady, rate, rateThreshold);
  }
};

// Records the order of the preparing steps.
class StepTable : public CGameTable {
 public:
  StepTable() : CGameTable(7, 3, 1, 4, 0, 0, 0) {}
  void CreateGameData() override { steps.push_back("create"); }
  void BeforePrepareGame() override { steps.push_back("before"); }
  void PrepareGame() override {
    steps.push_back("prepare");
    // Chosen during preparation on purpose: the current chair is 2 after the start, so StartGame
    // must take the first chair after this hook has run.
    m_nFirstChair = 2;
  }
  std::int32_t AfterPrepareGame() override {
    steps.push_back("after");
    return 0;
  }
  std::uint32_t OnGameStarted() override {
    steps.push_back("started");
    // Returns the base table's answer, so logging the step does not change how the start ends.
    return CGameTable::OnGameStarted();
  }
  std::vector<std::string> steps;
};

using GameTableStart = TableTest;

TEST_F(GameTableStart, StartsAfterEveryCheckAndPreparesInOrder) {
  StepTable table;
  SeatAll(table);
  table.m_dwChairStatus[1] = CHAIR_READY;
  std::int32_t out = -7;
  StartArgs args;
  args.durationCap = 77;
  ASSERT_EQ(args.Start(table, &out), 1);
  EXPECT_EQ(out, -7) << "the out chair is left on success";
  EXPECT_EQ(table.steps, (std::vector<std::string>{"create", "before", "prepare", "after", "started"}));
  EXPECT_EQ(table.m_dwStatus, TS_PLAYING_GAME);
  EXPECT_EQ(table.GetCurrentChair(), 2);
  for (std::int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(table.m_nTeamOfChair[c], c);
    EXPECT_EQ(table.m_pChairUsers[c]->nBouts, 1);
  }
  EXPECT_EQ(table.m_nBoutCount, 1);
  EXPECT_EQ(table.m_bMatchLatched, 1);
  EXPECT_EQ(table.m_nBaseScore, 10);
  EXPECT_EQ(table.m_dwGameStartTick, 50000u);
  EXPECT_EQ(table.m_StartParams.nDurationCap, 77);
  EXPECT_EQ(std::strlen(table.m_szGameSerial), 30u);
  EXPECT_EQ(std::string(table.m_szGameSerial).find_first_not_of("0123456789abcdef"), std::string::npos);

  // A second start keeps the serial; the match latch stays from the first bout.
  const std::string serial = table.m_szGameSerial;
  // Starts again without a reset in between, so whatever is made once per match must survive while
  // the bout count goes on to 2.
  ASSERT_EQ(args.Start(table, &out), 1);
  EXPECT_EQ(table.m_szGameSerial, serial);
  EXPECT_EQ(table.m_nBoutCount, 2);
  EXPECT_EQ(table.m_bMatchLatched, 1);
}

TEST_F(GameTableStart, AnEmptyChairRefusesBeforeAnythingChanges) {
  auto table = MakeTable();
  table->AddPlayer(MakeUser(101, 0));
  table->AddPlayer(MakeUser(102, 1));
  table->AddPlayer(MakeUser(104, 3));
  std::int32_t out = -1;
  EXPECT_EQ(StartArgs{}.Start(*table, &out), START_NOT_SEATED);
  // The out chair names the vacant seat, chair 2. The counts checked next are still 0 because
  // seating is tested before any bout is added.
  EXPECT_EQ(out, 2);
  EXPECT_EQ(table->m_nBoutCount, 0);
  EXPECT_EQ(table->m_pChairUsers[0]->nBouts, 0);
}

TEST_F(GameTableStart, ReadyCountModeNeedsEnoughReadyChairs) {
  auto table = MakeTable();
  table->AddPlayer(MakeUser(101, 0, 0, 0));
  table->AddPlayer(MakeUser(102, 1, 0, 0));
  table->AddPlayer(MakeUser(103, 2, -5, 0));
  table->m_dwSeatFlags[0] = 0x1000;
  table->MarkChairReady(0);
  table->MarkChairReady(1);
  // These flags contain 0x2 and 0x4000 but not 0x4, so the game is no silver game. Chair 3 has
  // neither a user nor flags, and must not spoil the two combined flags checked at the end.
  table->m_dwPlayerFlags[0] = table->m_dwPlayerFlags[1] = table->m_dwPlayerFlags[2] = 0x4002;
  StartArgs args;
  args.leastReady = 3;
  args.minScore = 0;
  std::int32_t out = 99;
  EXPECT_EQ(args.Start(*table, &out), START_NOT_SEATED);
  // Too few ready chairs is a fault of the table as a whole, so no chair is written and 99 stays.
  EXPECT_EQ(out, 99);
  EXPECT_EQ(table->m_nBoutCount, 0);

  // Two chairs are marked ready, which now suffices with only three users seated. The score of -5
  // is below the minimum of 0, yet it makes the player idle instead of refusing the start.
  args.leastReady = 2;
  EXPECT_EQ(args.Start(*table, &out), 1) << "the player with -5 sits this game out and is not tested";
  EXPECT_EQ(table->m_pChairUsers[2]->nIdle, 1);
  EXPECT_EQ(table->m_pChairUsers[2]->nBouts, 1) << "every seated user's bouts grow";
  EXPECT_EQ(table->m_bAllFlag2, 1) << "the flags of the seated chairs only";
  EXPECT_EQ(table->m_bAllFlag4000, 1);
  EXPECT_EQ(table->m_bSilverGame, 0);
}

TEST_F(GameTableStart, PlayerLimitsRefuseWithTheirChair) {
  struct Case {
    const char* what;
    std::int32_t code, chair;
    void (*setUp)(CGameTable&, StartArgs&);
  };
  // A limit of 0 is a real limit and does not mean unlimited: a score of 1 exceeds a maximum of 0,
  // and a first bout exceeds a bout limit of 0. The silver row first sets 0x4 for the players so
  // that the silver minimum applies.
  const std::vector<Case> cases = {
      {"score below the minimum", START_SCORE_LOW, 1,
       [](CGameTable& t, StartArgs& a) { t.m_pChairUsers[1]->nScore = -5, a.minScore = 0; }},
      {"score above the maximum of 0", START_SCORE_HIGH, 0,
       [](CGameTable& t, StartArgs& a) { t.m_pChairUsers[0]->nScore = 1, a.maxScore = 0; }},
      {"silver below the minimum", START_SILVER_SHORT, 3,
       [](CGameTable& t, StartArgs& a) {
         for (std::uint32_t& f : t.m_dwPlayerFlags) f = 0x4;
         t.m_pChairUsers[3]->nSilver = 99, a.minSilver = 100;
       }},
      {"player bout limit 0", START_PLAYER_BOUTS_OVER, 0, [](CGameTable&, StartArgs& a) { a.playerBouts = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = MakeTable();
    SeatAll(*table, {}, {500, 500, 500, 500});
    StartArgs args;
    c.setUp(*table, args);
    std::int32_t out = -1;
    EXPECT_EQ(args.Start(*table, &out), c.code);
    EXPECT_EQ(out, c.chair);
    EXPECT_EQ(table->m_nBoutCount, 1) << "the steps before the failing check stay done";
    EXPECT_EQ(table->m_dwStatus, 0u);
    // The serial is made after the limits have passed, so a refused start leaves it empty.
    EXPECT_EQ(table->m_szGameSerial[0], '\0');
  }
}

TEST_F(GameTableStart, PlayerBoutsStopCountingAtTheFirstOverLimit) {
  auto table = MakeTable();
  SeatAll(*table);
  table->m_pChairUsers[1]->nBouts = 5;
  StartArgs args;
  args.playerBouts = 5;
  std::int32_t out = -1;
  EXPECT_EQ(args.Start(*table, &out), START_PLAYER_BOUTS_OVER);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(table->m_pChairUsers[0]->nBouts, 1);
  // Raising and testing happen user by user: chair 0 goes from 0 to 1 and passes, chair 1 goes
  // from 5 to 6, exceeds 5 and ends the loop. The raised count is not taken back.
  EXPECT_EQ(table->m_pChairUsers[1]->nBouts, 6);
  EXPECT_EQ(table->m_pChairUsers[2]->nBouts, 0) << "the users after it are not counted";
}

TEST_F(GameTableStart, TableBoutLimitIsTestedAfterTheCountIsRaised) {
  auto table = MakeTable();
  SeatAll(*table);
  table->m_nBoutCount = 10;
  StartArgs args;
  args.tableBouts = 10;
  std::int32_t out = -1;
  EXPECT_EQ(args.Start(*table, &out), START_TABLE_BOUTS_OVER);
  // This limit belongs to the table, so no chair is reported. The users' bouts have already grown
  // by the time it is tested.
  EXPECT_EQ(out, -1);
  EXPECT_EQ(table->m_nBoutCount, 11);
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(table->m_pChairUsers[c]->nBouts, 1);
}

TEST_F(GameTableStart, SilverGameResolvesTheBaseSilverUnlessSilverIsOff) {
  for (std::uint32_t options : {0u, RULE_NO_SILVER}) {
    auto table = MakeTable(options);
    SeatAll(*table, {}, {1000, 5000, 0, 2600});
    for (std::uint32_t& f : table->m_dwPlayerFlags) f = 0x6;
    StartArgs args;
    args.silverMultiplier = 3;
    args.minSilver = 1;
    std::int32_t out = -1;
    if (options == 0) {
      EXPECT_EQ(args.Start(*table, &out), START_SILVER_SHORT);
      EXPECT_EQ(out, 2);
      // The base silver is worked out before the players' silver is tested, so it is set even
      // though chair 2 then refuses the start with 0 against a minimum of 1.
      EXPECT_EQ(table->m_nBaseSilver, 3) << "smallest 0 counts as 100 -> 1, times 3";
    } else {
      EXPECT_EQ(args.Start(*table, &out), 1) << "a player with no silver starts";
      EXPECT_EQ(table->m_nBaseSilver, 0);
    }
    EXPECT_EQ(table->m_bSilverGame, 1);
  }
}

TEST_F(GameTableStart, StartRecordCarriesTheTableAndTheKickTime) {
  auto table = MakeTable();
  SeatAll(*table);
  table->m_dwChairStatus[0] = 0x3;
  table->m_dwChairStatus[3] = 0x20;
  table->m_nBaseScore = 12;
  table->m_nBaseSilver = 40;
  table->m_nBoutCount = 5;
  ASSERT_EQ(table->GetStartDataSize(), 88);

  std::vector<std::int32_t> words(30, -1);
  table->FillStartData(words.data(), 30 * 4, 0, 0);
  // After the first five words come eight chair statuses, though the table has four chairs, so the
  // bouts sit at index 13 and the kick time at 14. The record has 88 bytes, or 22 words, but the
  // whole 120-byte buffer is cleared.
  const std::vector<std::int32_t> want = {7, 3, 4, 12, 40, 3, 0, 0, 0x20, 0, 0, 0, 0, 5, 120};
  EXPECT_EQ(std::vector<std::int32_t>(words.begin(), words.begin() + 15), want) << "no ini file: 120";
  for (std::size_t i = 15; i < words.size(); ++i) EXPECT_EQ(words[i], 0) << i;

  fs_.WriteWholeFile("/prog/PeMksvr.ini", "[SoloAlone]\r\nKickTime=45\r\n");
  EXPECT_EQ(table->GetKickTime(), 45);
  // A buffer shorter than the record gets what fits.
  std::vector<std::int32_t> shortBuffer(4, -1);
  // The size is in bytes: 12 covers three words, and the fourth keeps its -1.
  table->FillStartData(shortBuffer.data(), 12, 0, 0);
  EXPECT_EQ(shortBuffer, (std::vector<std::int32_t>{7, 3, 4, -1}));

  fs_.WriteWholeFile("/prog/PeMksvr.ini", "[Other]\r\nKickTime=45\r\n");
  // The file exists but lacks the expected section, so the value falls back to 120. The earlier 45
  // is not remembered, because the setting is read again on the call.
  EXPECT_EQ(table->GetKickTime(), 120);

  std::vector<std::int32_t> data(8, -1);
  table->FillTableData(data.data(), 16, 0, 0);
  table->FillPlayData(data.data() + 4, 8, 0, 0);
  // The base table has no data of its own here, yet both calls clear the bytes they are given: 16
  // cover words 0 to 3, 8 cover words 4 and 5, and the last two stay -1.
  EXPECT_EQ(data, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, -1, -1}));
  EXPECT_EQ(table->GetTableDataSize(), 0);
  EXPECT_EQ(table->GetPlayDataSize(), 0);
  EXPECT_EQ(table->GetGameResultSize(), 432);
}

TEST_F(GameTableStart, NextGameKeepsTheResultFlagsAndResetsTheGame) {
  auto table = MakeTable();
  SeatAll(*table);
  // The out chair may be null when the caller does not want it, at least for a start that
  // succeeds.
  ASSERT_EQ(StartArgs{}.Start(*table, nullptr), 1);
  GameResultBase result{};
  result.dwFlags = 0x2;
  EXPECT_EQ(table->GetRecordUserId(&result, sizeof result), 0);
  EXPECT_EQ(table->PrepareNextGame(&result, sizeof result), 1);
  EXPECT_EQ(table->m_dwLastResultFlags, 0x2u);
  EXPECT_EQ(table->m_dwStatus, 0u);
  EXPECT_EQ(table->GetCurrentChair(), -1);
  // The next first chair is picked again, so the test can demand a valid chair but no particular
  // one.
  EXPECT_GE(table->m_nFirstChair, 0);
  EXPECT_LT(table->m_nFirstChair, 4);
  EXPECT_EQ(table->GetPlayerCount(), 4);
  EXPECT_EQ(table->m_nBoutCount, 1) << "the per-game reset through Reset(0) keeps the bouts";
  EXPECT_EQ(table->GetResultFlags(&result, 4), 0u) << "a record too short for the word";
}

}  // namespace
}  // namespace rules_test
