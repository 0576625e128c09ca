/*
 * Checks how a table treats robot players and what it generates, stores and reports about its
 * chairs, from softened losses to settled results. Two small subclasses answer the hooks that the
 * base table asks, so a test can switch the robot pass on or dictate a player's deltas. Random
 * results are made predictable by reseeding the table's random source or by setting the fixture's
 * clock before the call. The tests seat users, change fields of the table directly and then call
 * the method under test, so the order of these steps matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "rules/game_table.h"
#include "rules/table_random.h"
#include "table_fixture.h"

namespace rules_test {
namespace {

// Answers the hook that decides whether RunRobotPass touches the deltas. On a plain table the pass
// returns 0 even when a robot has lost.
class RobotTable : public CGameTable {
 public:
  RobotTable() : CGameTable(7, 3, 1, 4, 0, 0, 0) {}
  std::int32_t IsRobotTable() override { return 1; }
};

// A table whose game reports one player's score and silver changes.
class LeaverTable : public CGameTable {
 public:
  LeaverTable() : CGameTable(7, 3, 1, 4, 0, 0, 0) {}
  // Ignores the chair and hands back the two fields, which a test may change between calls. The
  // fixed 1 in the first output lets the test see that nDeltaA was filled from here.
  std::int32_t GetChairDeltas(std::int32_t, std::int32_t* a, std::int32_t* b, std::int32_t* c) override {
    *a = 1;
    *b = scoreDelta;
    *c = silverDelta;
    return 0;
  }
  std::int32_t scoreDelta = 0;
  std::int32_t silverDelta = 0;
};

using GameTableRobots = TableTest;

// The loss a robot keeps, by the two draws: the first above 55 keeps it all;
// otherwise the second picks 10 % (below 84), 50 % (below 96) or 100 % off.
std::int32_t ExpectedRobotScore(std::int32_t score, std::int32_t first, std::int32_t second) {
  if (first > 55) return score;
  const std::int32_t percent = second < 84 ? 10 : second < 96 ? 50 : 100;
  // Expects a negative score, so that -score is positive. The division truncates: -1000001 at 10 %
  // gives 10000010 / 100 = 100000 and a result of -900001.
  std::int32_t cut = -score * percent / 100;
  // A small loss would otherwise be cut by nothing: -7 at 10 % gives 70 / 100 = 0, which is raised
  // to 1, so the result is -6. For -1 the same minimum forgives the whole loss.
  if (cut < 2) cut = 1;
  return score + cut;
}

TEST_F(GameTableRobots, RobotLossIsReducedByTheDraws) {
  auto table = MakeTable();
  std::set<std::int32_t> seen;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    SeedTableRandom(seed);
    // The order of these two draws is part of the rule: the first decides whether anything is
    // forgiven, the second how much. Swapping them would predict other results for the same seed.
    const std::int32_t first = NextTableRandom() % 100;
    const std::int32_t second = NextTableRandom() % 100;
    for (std::int32_t score : {-100, -1, -7, -1000001}) {
      // The draws above and the previous score's call have moved the random source on, so it is
      // rewound for each score.
      SeedTableRandom(seed);
      const std::int32_t got = table->RandomRobotScore(score);
      ASSERT_EQ(got, ExpectedRobotScore(score, first, second)) << "seed " << seed << " score " << score;
      if (score == -100) seen.insert(got);
    }
  }
  // Shows that the 3000 seeds reached every branch: loss kept, 10 off, 50 off and 100 off. Without
  // this the loop could pass while one branch was never drawn.
  EXPECT_EQ(seen, (std::set<std::int32_t>{-100, -90, -50, 0}));

  // A score of 0 or more is answered without drawing.
  SeedTableRandom(5);
  const std::int32_t next = NextTableRandom();
  SeedTableRandom(5);
  EXPECT_EQ(table->RandomRobotScore(0), 0);
  EXPECT_EQ(table->RandomRobotScore(25), 25);
  // Had either call above consumed a draw, this would return the second value after seed 5 instead
  // of the first.
  EXPECT_EQ(NextTableRandom(), next);

  std::int32_t chance = 0, weights[4] = {}, percents[4] = {};
  // With room for three entries the chance is still written, but the two tables are left
  // untouched.
  table->GetRobotParams(&chance, weights, percents, 3);
  EXPECT_EQ(chance, 55);
  EXPECT_EQ(weights[0], 0) << "the tables need room for four";
  table->GetRobotParams(&chance, weights, percents, 4);
  // The weights are widths, not thresholds. Added up they give 84, 96 and 100, the limits that
  // ExpectedRobotScore compares with; the fourth entry is an unused 0.
  EXPECT_EQ(std::vector<std::int32_t>(weights, weights + 4), (std::vector<std::int32_t>{84, 12, 4, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(percents, percents + 4), (std::vector<std::int32_t>{10, 50, 100, 0}));
}

TEST_F(GameTableRobots, RobotPassSoftensOnlyTakingPartRobotsOnRobotTables) {
  auto plain = MakeTable();
  SeatAll(*plain);
  // Chair 0 is a robot with a loss here, so the unchanged -100 below is due to the table's kind
  // and not to the player.
  plain->m_pChairUsers[0]->dwFlags = USER_ROBOT;
  std::int32_t deltas[MAX_CHAIRS] = {-100, -100, 50, 50};
  EXPECT_EQ(plain->RunRobotPass(nullptr, 0, deltas, nullptr), 0);
  EXPECT_EQ(deltas[0], -100);
  std::int32_t ids[MAX_CHAIRS] = {}, changes[MAX_CHAIRS] = {};
  EXPECT_EQ(plain->CollectRobotChanges(ids, changes), 0);

  RobotTable table;
  SeatAll(table);
  table.m_pChairUsers[0]->dwFlags = USER_ROBOT;
  table.m_pChairUsers[2]->dwFlags = USER_ROBOT;  // a winner
  table.m_pChairUsers[3]->dwFlags = USER_ROBOT;
  table.m_pChairUsers[3]->nIdle = 1;
  // Find a tick whose draws forgive part of the loss.
  for (std::uint32_t tick = 1;; ++tick) {
    ASSERT_LT(tick, 1000u);
    SeedTableRandom(tick);
    if (table.RandomRobotScore(-100) == -100) continue;
    clock_.SetTickCount(tick);
    break;
  }
  std::int32_t pass[MAX_CHAIRS] = {-100, -100, 50, -100};
  EXPECT_EQ(table.RunRobotPass(nullptr, 0, pass, nullptr), 1);
  EXPECT_GT(pass[0], -100);
  // The table remembers the forgiven amount, not the new score: a loss softened from -100 to -90
  // leaves 10. CollectRobotChanges later reports this same amount with the user's id.
  EXPECT_EQ(table.m_nRobotDelta[0], pass[0] + 100);
  EXPECT_EQ(pass[1], -100) << "not a robot";
  EXPECT_EQ(pass[2], 50);
  EXPECT_EQ(pass[3], -100) << "idle";
  EXPECT_EQ(table.CollectRobotChanges(ids, changes), 1);
  EXPECT_EQ(ids[0], 101);
  EXPECT_EQ(changes[0], pass[0] + 100);
  EXPECT_EQ(ids[1], 0);
}

TEST_F(GameTableRobots, DefaultNamesCarryTheChairsLabel) {
  auto table = MakeTable();
  char name[32];
  table->GetDefaultPlayerName(name, sizeof name, 2);
  EXPECT_EQ(std::string(name), std::string("游戏玩家") + "【丙】");
  table->GetDefaultPlayerName(name, sizeof name, 7);
  EXPECT_EQ(std::string(name), std::string("游戏玩家") + "【辛】");
  // A chair number without a label, too high or negative, yields the bare name rather than an
  // index outside the labels.
  table->GetDefaultPlayerName(name, sizeof name, 9);
  EXPECT_STREQ(name, "游戏玩家");
  table->GetDefaultPlayerName(name, sizeof name, -1);
  EXPECT_STREQ(name, "游戏玩家");
  // Six bytes leave five for text after the terminating zero. The characters take two bytes here,
  // so two of them fit in 4 bytes and a fifth byte would be half a character.
  char small[6];
  table->GetDefaultPlayerName(small, sizeof small, 0);
  EXPECT_EQ(std::strlen(small), 4u) << "cut on a character boundary";
}

TEST_F(GameTableRobots, GeneratedRecordsFollowTheirRanges) {
  auto table = MakeTable();
  SeatAll(*table);
  table->m_pChairUsers[1]->nSeedA = 3;
  table->m_pChairUsers[1]->nSeedB = 11;
  std::set<std::int32_t> sexes;
  for (std::uint32_t tick = 1; tick < 200; ++tick) {
    clock_.SetTickCount(tick);
    ChairInfo info{};
    // Fills the record with nonzero bytes so that a field the generator forgets to write shows up.
    // The zero arrays checked below prove that it clears them itself. The chair number must be set
    // after this, because the generator reads it.
    std::memset(&info, 0x55, sizeof info);
    info.nChairNO = 1;
    table->MakeRobotName(0, &info);
    ASSERT_TRUE(info.nFlag == 0 || info.nFlag == 1);
    ASSERT_TRUE(info.nAttr[0] == 0 || info.nAttr[0] == 1);
    ASSERT_GE(info.nAttr[1], 0);
    ASSERT_LT(info.nAttr[1], 107);
    ASSERT_GE(info.nAttr[2], 10);
    ASSERT_LE(info.nAttr[2], 100);
    ASSERT_LT(info.nAttr[3], 187);
    // The first and fourth attributes depend on each other: value 1 of the fourth is barred when
    // the first is 0, and value 0 when the first is 1. Drawing them independently would break this
    // for some ticks.
    ASSERT_FALSE(info.nAttr[0] == 0 && info.nAttr[3] == 1);
    ASSERT_FALSE(info.nAttr[0] == 1 && info.nAttr[3] == 0);
    ASSERT_EQ(info.nValueA, 1000);
    ASSERT_EQ(info.nValueB, 100);
    ASSERT_EQ(info.nLevel, 4);
    for (std::int32_t w : info.nZero17) ASSERT_EQ(w, 0);
    for (std::int32_t w : info.nZero24) ASSERT_EQ(w, 0);
    ASSERT_EQ(std::string(info.szName), std::string("游戏玩家") + "【乙】");
    sexes.insert(info.nAttr[0]);
  }
  // Over the 199 ticks both values of the first attribute must turn up, so a generator stuck on
  // one of them fails.
  EXPECT_EQ(sexes.size(), 2u);

  // The same tick and seeds make the same record.
  ChairInfo a{}, b{};
  a.nChairNO = b.nChairNO = 1;
  table->MakeRobotName(0, &a);
  table->MakeRobotName(3, &b);
  // The viewers differ, 0 and 3, so this also shows that the viewer has no influence on the
  // record. Both records start zeroed, which keeps the byte comparison meaningful.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  ChairInfo empty{};
  empty.nChairNO = 6;  // no user there
  table->MakeRobotName(0, &empty);
  EXPECT_STREQ(empty.szName, "游戏玩家【庚】");
}

TEST_F(GameTableRobots, ChairMatrixKeepsWhatEachViewerWasShown) {
  auto table = MakeTable();
  // The matrix does not exist until the first store, so a reader must be ready for a null cell.
  EXPECT_EQ(table->ChairMatrixCell(0, 1), nullptr);
  ChairInfoList list{};
  list.nCount = 4;
  for (std::int32_t k = 0; k < 4; ++k) {
    list.nPresent[k] = 1;
    list.info[k].nAttr[0] = 10 * k + 1;
    list.info[k].nAttr[1] = 10 * k + 2;
    // A marker for the attribute that is not kept. A cell holds attributes 0, 1 and 3, so chair 2
    // gives 21, 22, 24 and the -1 must not appear.
    list.info[k].nAttr[2] = -1;
    list.info[k].nAttr[3] = 10 * k + 4;
  }
  EXPECT_EQ(table->StoreChairMatrix(0, &list), 1);
  EXPECT_EQ(std::vector<std::int32_t>(table->ChairMatrixCell(0, 2), table->ChairMatrixCell(0, 2) + 3),
            (std::vector<std::int32_t>{21, 22, 24}));
  EXPECT_EQ(table->ChairMatrixCell(0, 0)[0], 0) << "not the viewer itself";

  list.nPresent[2] = 0;
  for (std::int32_t k = 0; k < 4; ++k) list.info[k].nAttr[0] += 100;
  table->StoreChairMatrix(0, &list);
  EXPECT_EQ(table->ChairMatrixCell(0, 1)[0], 111);
  EXPECT_EQ(table->ChairMatrixCell(0, 3)[0], 131);
  EXPECT_EQ(table->ChairMatrixCell(0, 2)[0], 21) << "an absent chair keeps its cell";
  // Cells belong to a viewer and a chair together: viewer 1 has stored nothing, so its cell is
  // still 0 although viewer 0 has one for the same chair.
  EXPECT_EQ(table->ChairMatrixCell(1, 2)[0], 0);

  // A list claiming more chairs than the table has is held to the table.
  list.nCount = 1000;
  list.nPresent[2] = 1;
  EXPECT_EQ(table->StoreChairMatrix(3, &list), 1);
  EXPECT_EQ(table->ChairMatrixCell(3, 2)[0], 121);
  EXPECT_EQ(table->StoreChairMatrix(0, nullptr), 0);
  EXPECT_EQ(table->StoreChairMatrix(4, &list), 0) << "a viewer outside the table";

  ChairInfo shown{};
  shown.nChairNO = 2;
  // Reads back what viewer 0 was shown for chair 2. That is still 21 and not the 121 just stored
  // for viewer 3, so a viewer keeps seeing the same robot.
  table->FillRobotInfo(0, &shown);
  EXPECT_EQ(shown.nAttr[0], 21);
  EXPECT_EQ(shown.nAttr[1], 22);
  EXPECT_EQ(shown.nAttr[3], 24);

  // The reset zeroes the cells but keeps the memory, so after it a cell reads 0 instead of being
  // null.
  table->Reset(1);
  ASSERT_NE(table->ChairMatrixCell(0, 2), nullptr) << "kept allocated";
  EXPECT_EQ(table->ChairMatrixCell(0, 2)[0], 0);
}

TEST_F(GameTableRobots, SendToOthersRegeneratesEveryOtherPresentChair) {
  auto table = MakeTable();
  SeatAll(*table);
  ChairInfoList list{};
  list.nCount = 4;
  for (std::int32_t k = 0; k < 4; ++k) {
    list.nPresent[k] = k != 3;
    list.info[k].nChairNO = k;
    std::strcpy(list.info[k].szName, "real");
  }
  EXPECT_EQ(table->SendToOthers(1, &list), 1);
  EXPECT_STREQ(list.info[1].szName, "real") << "the viewer sees itself";
  EXPECT_STREQ(list.info[3].szName, "real") << "absent";
  EXPECT_EQ(std::string(list.info[0].szName), std::string("游戏玩家") + "【甲】");
  EXPECT_EQ(list.info[2].nValueA, 1000);
  // The generated attributes also go into the matrix under this viewer, which is what lets
  // FillRobotInfo repeat them later.
  EXPECT_EQ(table->ChairMatrixCell(1, 2)[0], list.info[2].nAttr[0]);
  EXPECT_EQ(table->SendToOthers(1, nullptr), 0);
}

TEST_F(GameTableRobots, ChairNamesAreStoredBounded) {
  auto table = MakeTable();
  ChairInfoList list{};
  list.nCount = 9;  // held to the four chairs
  std::strcpy(list.info[0].szName, "甲一");
  list.nPresent[0] = 1;
  list.nPresent[2] = 1;
  // A name that runs to the end of its record without a terminating zero.
  char* raw = reinterpret_cast<char*>(&list.info[2]) + offsetof(ChairInfo, szName);
  // Writes from the name to the end of the whole record, so no zero stops a plain string copy
  // inside it.
  std::memset(raw, 'n', sizeof(ChairInfo) - offsetof(ChairInfo, szName));
  list.nPresent[5] = 1;
  std::strcpy(list.info[5].szName, "beyond");
  table->StoreChairList(&list);
  EXPECT_STREQ(table->StoredChairName(0), "甲一");
  // Names are packed in the order of the present chairs, so index 1 holds the name from list entry
  // 2. It is cut to 51 characters, and index 2 stays empty because entry 5 lies beyond the table.
  EXPECT_EQ(std::string(table->StoredChairName(1)), std::string(51, 'n'));
  EXPECT_STREQ(table->StoredChairName(2), "");
  EXPECT_EQ(table->StoredChairName(4), nullptr);
  table->StoreChairList(nullptr);
}

TEST_F(GameTableRobots, EmptyChairMaskAndPlayerSummary) {
  auto table = MakeTable();
  SeatAll(*table, {10, 20, 30, 40}, {1, 2, 3, 4});
  table->m_pChairUsers[3]->nIdle = 1;
  table->m_pChairUsers[2]->nLevel = 2;
  GameResultBase result{};
  table->MarkEmptyChairs(&result, 0);
  // Bit n stands for chair n, and an idle player counts as empty: chair 3 gives 1 << 3 = 8.
  EXPECT_EQ(result.dwEmptyMask, 8u);
  table->MarkEmptyChairs(nullptr, 0);

  LevelNameMap names;
  LevelNameText two{};
  std::strcpy(two.szName, "短工");
  names[2] = two;
  PlayerSummary summary{};
  summary.nChairCount = -1;
  EXPECT_EQ(table->FillPlayerSummary(&summary, &names), 0) << "every chair needs status bit 0x1";
  EXPECT_EQ(summary.nChairCount, -1);
  for (std::uint32_t& status : table->m_dwChairStatus) status = CHAIR_REQUIRED;
  EXPECT_EQ(table->FillPlayerSummary(&summary, &names), 1);
  EXPECT_EQ(summary.nChairCount, 4);
  EXPECT_EQ(summary.entries[3].nUserID, 104);
  EXPECT_EQ(summary.entries[3].nChairNO, 3);
  EXPECT_EQ(summary.entries[1].nScore, 20);
  EXPECT_EQ(summary.entries[1].nSilver, 2);
  EXPECT_STREQ(summary.entries[2].szLevelName, "短工");

  table->RemovePlayer(102, 1);
  // Sets the status bit again for the vacated chair, so the refusal below comes from the missing
  // user and not from the status test.
  table->m_dwChairStatus[1] = CHAIR_REQUIRED;
  PlayerSummary partial{};
  EXPECT_EQ(table->FillPlayerSummary(&partial, &names), 0);
  EXPECT_EQ(partial.entries[0].nUserID, 101) << "the entries before the empty chair stay";
  EXPECT_EQ(partial.entries[2].nUserID, 0);
  table->MarkEmptyChairs(&result, 0);
  // Chair 1 is now vacant and chair 3 still idle: 2 + 8 = 10.
  EXPECT_EQ(result.dwEmptyMask, 10u);
}

TEST_F(GameTableRobots, PlayerInfoSettlesOnePlayer) {
  struct Case {
    const char* what;
    std::int32_t kind, fixed, silver, scoreDelta, silverDelta;
    std::int32_t wantSilverDelta, wantFee, wantSilverAfter;
  };
  // In the first row a loss of 500 against 200 silver becomes -200 and leaves 0. In the second a
  // gain of 100 is dropped and 20 stays. In the last the fixed fee of 50 is reported as 20, as
  // much as the player had.
  const std::vector<Case> cases = {
      {"loss held to the silver", 6, 0, 200, 30, -500, -200, 0, 0},
      {"a leaver never wins silver", 1, 50, 20, 30, 100, 0, 0, 20},
      {"stake kind takes its share", 7, 50, 20, 30, -500, -20, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeaverTable table;
    SeatAll(table, {100, 0, 0, 0}, {c.silver, 0, 0, 0});
    table.m_bSilverGame = 1;
    table.m_nBaseSilver = 10;
    table.m_nBaseScore = 4;
    table.m_StartParams.nRoomKind = c.kind;
    table.m_StartParams.nFixedFee = c.fixed;
    table.scoreDelta = c.scoreDelta;
    table.silverDelta = c.silverDelta;
    PlayerInfo info{};
    ASSERT_EQ(table.FillPlayerInfo(&info, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(info.nUserID, 101);
    EXPECT_EQ(info.nDeltaA, 1);
    EXPECT_EQ(info.nBaseScore, 4);
    // The record carries the score from before the settlement, while the user's own score below
    // has already moved from 100 to 130.
    EXPECT_EQ(info.nScore, 100);
    EXPECT_EQ(info.nSilverDelta, c.wantSilverDelta);
    EXPECT_EQ(info.nFee, c.wantFee);
    EXPECT_EQ(info.nLevel, 4);
    EXPECT_EQ(table.m_pChairUsers[0]->nScore, 130);
    EXPECT_EQ(table.m_pChairUsers[0]->nLevel, 4);
    EXPECT_EQ(table.m_pChairUsers[0]->nSilver, c.wantSilverAfter);
  }

  LeaverTable table;
  SeatAll(table, {100});
  table.m_pChairUsers[0]->nLevel = 9;
  table.scoreDelta = 30;
  PlayerInfo info{};
  EXPECT_EQ(table.FillPlayerInfo(nullptr, 0, 0, 0, nullptr), 0);
  table.RemovePlayer(104, 1);
  EXPECT_EQ(table.FillPlayerInfo(&info, 0, 3, 0, nullptr), 0) << "empty chair";
  // With the fourth argument set to 1 nothing is settled: the delta of 30 is reported as 0, and
  // both the score of 100 and the level of 9 stay.
  ASSERT_EQ(table.FillPlayerInfo(&info, 0, 0, 1, nullptr), 1);
  EXPECT_EQ(info.nScoreDelta, 0);
  EXPECT_EQ(info.nLevel, 9);
  EXPECT_EQ(table.m_pChairUsers[0]->nScore, 100);
}

TEST_F(GameTableRobots, SingleUserStatusAndRanking) {
  auto table = MakeTable();
  SeatAll(*table);
  table->m_nBaseScore = 4;
  table->m_nBaseSilver = 9;
  PlayerInfo info{};
  info.nUserID = 103;
  info.nScore = 50;
  info.nSilver = 60;
  info.nScoreDelta = -8;
  info.nSilverDelta = -9;
  info.nFee = 1;
  info.nLevel = 3;
  std::strcpy(info.szLevelName, "长工");
  ResultHeader header{};
  ResultEntry entry{};
  ASSERT_EQ(table->FillUserStatus(&info, 0, 0, 2, 77, &header, &entry), 1);
  EXPECT_EQ(header.nCount, 1);
  EXPECT_EQ(header.nRecordNO, 77);
  EXPECT_EQ(header.dwFlags, RESULT_SINGLE_USER | RESULT_FLAG4_BIT);
  EXPECT_EQ(entry.nUserID, 103);
  EXPECT_EQ(entry.nChairNO, 2);
  EXPECT_EQ(entry.nBaseSilver, 9);
  EXPECT_EQ(entry.nScoreBefore, 50);
  EXPECT_EQ(entry.nSilverDelta, -9);
  EXPECT_EQ(entry.nFee, 1);
  // Both deltas in the player's record are negative, and the entry is marked as lost.
  EXPECT_EQ(entry.bLost, 1);
  EXPECT_STREQ(entry.szLevelName, "长工");

  table->m_pChairUsers[1]->nIdle = 1;
  for (std::uint32_t& flags : table->m_dwPlayerFlags) flags = 0x4;
  // If idle chairs were counted, this missing 0x4 would show in the combined flags checked below.
  table->m_dwPlayerFlags[1] = 0;  // idle: not collected
  table->m_dwRankingFlag = 1;
  GameResultBase result{};
  ResultHeader ranking{};
  ResultEntry entries[MAX_CHAIRS] = {};
  table->FillRanking(&result, 0, 0, 5, &ranking, entries);
  EXPECT_EQ(ranking.nCount, 3);
  EXPECT_EQ(ranking.dwFlags, RESULT_FLAG4_BIT | RESULT_RANKING_FLAG);
  // Entries are packed without gaps: chair 1 is skipped, so the user of chair 2 takes index 1 and
  // the fourth entry is never written.
  EXPECT_EQ(entries[1].nUserID, 103);
  EXPECT_EQ(entries[2].nRoomID, 7);
  EXPECT_EQ(entries[2].nRecordNO, 5);
  EXPECT_EQ(entries[3].nUserID, 0);
}

}  // namespace
}  // namespace rules_test
