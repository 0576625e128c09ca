/*
 * These tests cover who sits at or watches a table, who owns their records, what each kind of
 * reset keeps, and how teams and flags are queried. The user map owns each record, while the chair
 * array and the per-chair visitor maps hold plain pointers to it, so every removal has to clear
 * those as well. Records made with a destroyed counter show when a record is deleted and that it
 * happens once. The chair arrays have eight places whatever the table's chair count, so several
 * checks look at places beyond the chairs in use.
 */
#include "rules/game_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "table_fixture.h"

namespace rules_test {
namespace {

using GameTableUsers = TableTest;

TEST_F(GameTableUsers, ConstructionLeavesAnEmptyTableWithNoTeamsAndNoTurn) {
  auto table = MakeTable(0x20, 4);
  EXPECT_EQ(table->m_nRoomID, 7);
  EXPECT_EQ(table->m_nTableNO, 3);
  EXPECT_EQ(table->m_nChairCount, 4);
  EXPECT_EQ(table->m_dwOptions, 0x20u);
  EXPECT_EQ(table->IsTableEmpty(), 1);
  EXPECT_EQ(table->HasTableInfo(), 0);
  EXPECT_EQ(table->GetCurrentChair(), -1);
  EXPECT_EQ(table->m_dwStatus, 0u);
  EXPECT_EQ(table->m_dwResetTick, 50000u);
  EXPECT_EQ(table->m_nPendingArg, -1);
  // Minus one means no team, which is why a new table counts zero teams rather than one.
  for (std::int32_t team : table->m_nTeamOfChair) EXPECT_EQ(team, -1);
  EXPECT_EQ(table->GetTeamCount(), 0);

  // A chair count outside 1..8 is held to that range.
  EXPECT_EQ(MakeTable(0, 0)->m_nChairCount, 1);
  EXPECT_EQ(MakeTable(0, 12)->m_nChairCount, 8);
}

TEST_F(GameTableUsers, AddPlayerSeatsUntilTheTableIsFull) {
  auto table = MakeTable();
  table->m_dwChairStatus[1] = CHAIR_READY | CHAIR_AWAY;
  // The result is the number of users now at the table, not the chair: user 101 takes chair 1 and
  // gets 1, user 102 takes chair 0 and gets 2.
  EXPECT_EQ(table->AddPlayer(MakeUser(101, 1)), 1);
  EXPECT_EQ(table->m_dwChairStatus[1], CHAIR_AWAY) << "the ready bit is cleared";
  EXPECT_EQ(table->AddPlayer(MakeUser(102, 0)), 2);
  EXPECT_EQ(table->AddPlayer(MakeUser(103, 3)), 3);
  EXPECT_EQ(table->IsTableFull(), 0);
  EXPECT_EQ(table->AddPlayer(MakeUser(104, 2)), 4);
  EXPECT_EQ(table->IsTableFull(), 1);
  // Full chairs are not enough: the table becomes ready only after SetTableInfo below has supplied
  // a description.
  EXPECT_EQ(table->IsTableReady(), 0) << "no description yet";
  ServerTableInfo info{};
  info.nWord[ServerTableInfo::kPresent] = 1;
  table->SetTableInfo(&info);
  EXPECT_EQ(table->IsTableReady(), 1);
  EXPECT_EQ(table->FindPlayer(101), table->m_pChairUsers[1]);
  EXPECT_EQ(table->IsPlayer(104), 1);
  EXPECT_EQ(table->IsVisitor(104), 0);
  EXPECT_EQ(table->CountRealPlayers(), 4);
}

TEST_F(GameTableUsers, AddPlayerRefusesWithoutChangingAnything) {
  int destroyed = 0;
  auto table = MakeTable();
  ASSERT_EQ(table->AddPlayer(MakeUser(101, 2, 5, 0, &destroyed)), 1);
  // Set after seating, because a successful AddPlayer clears the ready bit. If a refused attempt
  // on chair 2 touched the status, the check below would catch it.
  table->m_dwChairStatus[2] = CHAIR_READY;
  struct Case { const char* why; std::int32_t id, chair; };
  const std::vector<Case> refused = {
      {"chair taken", 102, 2},
      {"user already at the table", 101, 3},
      {"chair beyond the table", 103, 4},
      {"chair beyond every array", 104, 9},
      {"negative chair", 105, -1},
  };
  for (const Case& c : refused) {
    CountedUser* user = MakeUser(c.id, c.chair, 0, 0, &destroyed);
    EXPECT_EQ(table->AddPlayer(user), -1) << c.why;
    delete user;  // a refused record stays the caller's
  }
  EXPECT_EQ(table->AddPlayer(nullptr), -1);
  // Five refusals, five deletions, all by the loop itself. The seated user shares the counter, so
  // a sixth would mean that the table had dropped it.
  EXPECT_EQ(destroyed, static_cast<int>(refused.size()));
  EXPECT_EQ(table->GetPlayerCount(), 1);
  // The score of 5 belongs to user 101; the refused record for the same chair carried 0, so this
  // shows that the seat was not overwritten.
  EXPECT_EQ(table->m_pChairUsers[2]->nScore, 5);
  EXPECT_EQ(table->m_dwChairStatus[2], CHAIR_READY);
  for (std::int32_t c : {0, 1, 3}) EXPECT_EQ(table->m_pChairUsers[c], nullptr);

  ASSERT_EQ(table->AddPlayer(MakeUser(102, 0)), 2);
  ASSERT_EQ(table->AddPlayer(MakeUser(103, 1)), 3);
  ASSERT_EQ(table->AddPlayer(MakeUser(104, 3)), 4);
  CountedUser* extra = MakeUser(105, 3);
  EXPECT_EQ(table->AddPlayer(extra), -1) << "table full";
  delete extra;
}

TEST_F(GameTableUsers, RemovePlayerClearsTheChairAndDestroysOnlyWhenAsked) {
  int destroyed = 0;
  auto table = MakeTable();
  CountedUser* leaver = MakeUser(101, 1, 0, 0, &destroyed);
  ASSERT_EQ(table->AddPlayer(leaver), 1);
  ASSERT_EQ(table->AddPlayer(MakeUser(102, 2, 0, 0, &destroyed)), 2);
  table->AssignSoloTeams();
  table->m_dwPlayerFlags[1] = 0x6;
  table->m_dwChairStatus[1] = CHAIR_READY;
  table->m_nIdleBouts[1] = 3;
  // A null record is enough here, since only the emptying of the chair's visitor map is checked.
  table->m_mapChairVisitors[1][900] = nullptr;

  EXPECT_EQ(table->RemovePlayer(555, 1), -1);
  // The result is the chair that was freed, or -1 for an id that is not seated. With 0 as the
  // second argument the table gives up ownership without deleting, so the test must delete the
  // record itself.
  EXPECT_EQ(table->RemovePlayer(101, 0), 1);
  EXPECT_EQ(destroyed, 0) << "the record goes back to the caller";
  EXPECT_EQ(table->m_pChairUsers[1], nullptr);
  EXPECT_EQ(table->m_nTeamOfChair[1], -1);
  EXPECT_EQ(table->m_dwPlayerFlags[1], 0u);
  EXPECT_EQ(table->m_dwChairStatus[1], 0u);
  EXPECT_EQ(table->m_nIdleBouts[1], 0);
  EXPECT_TRUE(table->m_mapChairVisitors[1].empty());
  EXPECT_EQ(table->m_nTeamOfChair[2], 2) << "other chairs are left alone";
  EXPECT_EQ(table->RemovePlayer(101, 0), -1);
  delete leaver;

  EXPECT_EQ(table->RemovePlayer(102, 1), 2);
  // One deletion is the test's own for user 101, the other is the table's for user 102.
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(table->IsTableEmpty());
}

TEST_F(GameTableUsers, WatchersLeaveThroughRemoveUserAndRemoveVisitor) {
  int destroyed = 0;
  auto table = MakeTable();
  // Puts a watcher in by hand, in both places the table expects: the user map, which takes
  // ownership, and the visitor map of the watched chair, which only points to the record. The
  // nVisitor mark is what separates a watcher from a player in the lookups.
  auto watch = [&](std::int32_t id, std::int32_t chair) {
    CountedUser* user = MakeUser(id, chair, 0, 0, &destroyed);
    user->nVisitor = 1;
    table->m_mapUsers[static_cast<std::uint32_t>(id)].reset(user);
    table->m_mapChairVisitors[chair][static_cast<std::uint32_t>(id)] = user;
    return user;
  };
  watch(201, 0);
  TableUser* both = watch(202, 1);
  // One watcher may be listed at several chairs, so removal has to search every chair's map and
  // not stop at the first match.
  table->m_mapChairVisitors[3][202] = both;
  EXPECT_EQ(table->IsVisitor(201), 1);
  EXPECT_EQ(table->IsPlayer(201), 0);
  EXPECT_EQ(table->FindPlayer(201), nullptr);
  EXPECT_EQ(table->GetPlayerCount(), 2) << "watchers count as users of the table";

  // RemoveUser destroys the record although its second argument is 0; in RemovePlayer and
  // RemoveVisitor a 0 there keeps it.
  table->RemoveUser(201, 0);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(table->FindVisitor(201), nullptr);
  EXPECT_TRUE(table->m_mapChairVisitors[0].empty());

  table->RemoveVisitor(202, 0);
  EXPECT_EQ(destroyed, 1) << "destroy 0 keeps the user record";
  EXPECT_TRUE(table->m_mapChairVisitors[1].empty());
  EXPECT_TRUE(table->m_mapChairVisitors[3].empty());
  EXPECT_EQ(table->IsVisitor(202), 1);
  // The first call already emptied the chair maps, so this one finds the user through the user map
  // alone and still destroys the record.
  table->RemoveVisitor(202, 1);
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(table->IsTableEmpty());
}

TEST_F(GameTableUsers, RemoveUserOfASeatedUserLeavesNoDanglingChair) {
  int destroyed = 0;
  auto table = MakeTable();
  ASSERT_EQ(table->AddPlayer(MakeUser(101, 2, 0, 0, &destroyed)), 1);
  table->RemoveUser(101, 0);
  EXPECT_EQ(destroyed, 1);
  // The chair held a plain pointer to the record just destroyed; left in place, the next walk over
  // the chairs would read freed memory.
  EXPECT_EQ(table->m_pChairUsers[2], nullptr);
  EXPECT_EQ(table->CountRealPlayers(), 0);
}

TEST_F(GameTableUsers, FullResetDestroysEveryRecordAndClearsTheTable) {
  int destroyed = 0;
  auto table = MakeTable();
  for (std::int32_t c = 0; c < 4; ++c) table->AddPlayer(MakeUser(101 + c, c, 0, 0, &destroyed));
  CountedUser* watcher = MakeUser(201, 0, 0, 0, &destroyed);
  watcher->nVisitor = 1;
  table->m_mapUsers[201].reset(watcher);
  table->m_mapChairVisitors[0][201] = watcher;
  table->AssignSoloTeams();
  table->SetCurrentChair(2, 10);
  table->AddTableStatus(TS_PLAYING_GAME);
  table->m_nBoutCount = 4;
  table->m_dwSeatFlags[1] = 0x1000;
  table->SetLockedCount(9);
  std::strcpy(table->m_szGameSerial, "abc");
  clock_.Advance(500);

  table->Reset(1);
  // Four players and one watcher. The watcher is in two maps but is counted once, because only the
  // user map deletes.
  EXPECT_EQ(destroyed, 5);
  EXPECT_TRUE(table->IsTableEmpty());
  for (const auto& visitors : table->m_mapChairVisitors) EXPECT_TRUE(visitors.empty());
  // The loop runs over all eight places, not just the four chairs of this table.
  for (std::int32_t c = 0; c < 8; ++c) {
    EXPECT_EQ(table->m_pChairUsers[c], nullptr);
    EXPECT_EQ(table->m_nTeamOfChair[c], -1);
  }
  EXPECT_EQ(table->GetCurrentChair(), -1);
  EXPECT_EQ(table->m_dwStatus, 0u);
  EXPECT_EQ(table->m_nBoutCount, 0);
  EXPECT_EQ(table->m_dwSeatFlags[1], 0u);
  EXPECT_EQ(table->GetLockedCount(), 0);
  EXPECT_EQ(table->m_szGameSerial[0], '\0');
  EXPECT_EQ(table->m_dwResetTick, 50500u);
}

TEST_F(GameTableUsers, PerGameResetKeepsUsersChairStatusTeamsAndSerial) {
  auto table = MakeTable();
  SeatAll(*table);
  table->AssignSoloTeams();
  table->m_dwChairStatus[0] = CHAIR_READY;
  table->m_nIdleBouts[0] = 2;
  table->m_nRobotDelta[0] = 7;
  table->m_nBoutCount = 3;
  table->m_nFirstChair = 2;
  table->m_nChairGameWord[1] = 5;
  std::strcpy(table->m_szGameSerial, "serial");
  table->SetCurrentChair(1, 5);
  table->AddTableStatus(TS_PLAYING_GAME);
  clock_.Advance(1000);

  // The lighter of the two resets: game counters, turn, status and per-chair game words go back to
  // their start, while everything tied to the people at the table stays. The reset tick still
  // moves, to 50000 + 1000.
  table->ResetGameState();
  EXPECT_EQ(table->GetPlayerCount(), 4);
  EXPECT_EQ(table->m_dwChairStatus[0], CHAIR_READY);
  EXPECT_EQ(table->m_nIdleBouts[0], 2);
  EXPECT_EQ(table->m_nRobotDelta[0], 7);
  EXPECT_EQ(table->m_nTeamOfChair[3], 3);
  EXPECT_STREQ(table->m_szGameSerial, "serial");
  EXPECT_EQ(table->m_nBoutCount, 0);
  EXPECT_EQ(table->m_nFirstChair, 0);
  EXPECT_EQ(table->m_nChairGameWord[1], 0);
  EXPECT_EQ(table->GetCurrentChair(), -1);
  EXPECT_EQ(table->m_dwStatus, 0u);
  EXPECT_EQ(table->m_dwTurnLimit, 0u);
  EXPECT_EQ(table->m_dwResetTick, 51000u);

  // The reset between games through Reset(0) keeps the users but clears the chair status.
  table->m_dwChairStatus[0] = CHAIR_READY;
  // Users and teams survive this reset as well, but the serial, which ResetGameState kept, is now
  // emptied together with the chair status.
  table->Reset(0);
  EXPECT_EQ(table->GetPlayerCount(), 4);
  EXPECT_EQ(table->m_dwChairStatus[0], 0u);
  EXPECT_EQ(table->m_nTeamOfChair[3], 3);
  EXPECT_EQ(table->m_szGameSerial[0], '\0');
}

TEST_F(GameTableUsers, TeamsAreCountedAndWalkedBackwards) {
  auto table = MakeTable();
  struct Case { std::vector<std::int32_t> teams; std::int32_t count; };
  // The count is of distinct team numbers with -1 left out, and the numbers need not be
  // consecutive: 5, 5, -1, 7 gives two teams.
  const std::vector<Case> cases = {
      {{0, 1, 0, 1}, 2}, {{0, 1, 2, 3}, 4}, {{-1, -1, -1, -1}, 0}, {{5, 5, -1, 7}, 2},
  };
  for (const Case& c : cases) {
    // Only the first four places are written; the other four keep the -1 from construction.
    std::copy(c.teams.begin(), c.teams.end(), table->m_nTeamOfChair);
    EXPECT_EQ(table->GetTeamCount(), c.count);
  }
  const std::int32_t teams[] = {0, 1, 0, 1};
  std::copy(teams, teams + 4, table->m_nTeamOfChair);
  EXPECT_EQ(table->GetTeamSize(0), 2);
  EXPECT_EQ(table->GetTeamSize(9), 0);
  EXPECT_EQ(table->GetOtherTeamsSize(0), 2);
  // The arguments are the starting chair and the team. The walk goes down and wraps, leaving the
  // start for last: from chair 0 it passes chair 3 of team 1 and stops at chair 2 of team 0. For a
  // team nobody has, it returns -1 after one round.
  EXPECT_EQ(table->NextChairOfTeam(0, 0), 2);
  EXPECT_EQ(table->NextChairOfTeam(0, 5), -1);
  EXPECT_EQ(table->NextChairNotOfTeam(0, 0), 3);
  EXPECT_EQ(table->NextChairNotOfTeam(1, 1), 0);
  // From a chair outside the table the walk never comes round to its start: it ends anyway.
  EXPECT_EQ(table->NextChairOfTeam(4, 5), -1);
  EXPECT_EQ(table->NextChairOfTeam(4, 0), 2);
  EXPECT_EQ(table->NextChairOfTeam(-9, 0), -1);
  EXPECT_EQ(table->GetPrevChair(0), 3);
  EXPECT_EQ(table->GetNextChair(3), 0);
  EXPECT_EQ(table->IsSameTeam(1, 1), 1);
  // The arguments are not looked up as chairs: chairs 1 and 3 are both in team 1 here, yet the
  // answer is 0 because the numbers 1 and 3 differ.
  EXPECT_EQ(table->IsSameTeam(1, 3), 0);
  EXPECT_EQ(table->SetTeamMode(0, 1), 8u);
  EXPECT_EQ(table->SetTeamMode(0, 0), 4u);
  EXPECT_EQ(table->SetSoloMode(0), 2u);
}

TEST_F(GameTableUsers, LockedCounterAndActiveChairs) {
  auto table = MakeTable();
  SeatAll(*table);
  // The cast is valid only while SeatAll seats CountedUser records. An inactive user and an idle
  // one each drop out of the count, leaving 4 - 2 = 2.
  static_cast<CountedUser*>(table->m_pChairUsers[1])->active = false;
  table->m_pChairUsers[2]->nIdle = 1;
  EXPECT_EQ(table->CountActiveLocked(), 2);
  table->SetLockedCount(12);
  EXPECT_EQ(table->GetLockedCount(), 12);
}

TEST_F(GameTableUsers, FlagQueriesAndUserRecord) {
  auto table = MakeTable();
  SeatAll(*table);
  table->m_pChairUsers[2]->nSeedB = 4242;
  // The lookup goes by user id, not by chair: SeatAll gives chair 2 the id 103. An unknown id
  // yields 0, the same as a record whose value is 0.
  EXPECT_EQ(table->GetUserRecord(103), 4242);
  EXPECT_EQ(table->GetUserRecord(999), 0);

  EXPECT_EQ(table->LacksPlayerFlag4(), 1);
  for (std::uint32_t& flags : table->m_dwPlayerFlags) flags = 0x4;
  table->m_dwPlayerFlags[7] = 0;  // beyond the chair count: not looked at
  EXPECT_EQ(table->LacksPlayerFlag4(), 0);
  EXPECT_EQ(table->HasPlayerFlag100000(), 0);
  // One chair with the bit is enough for the Has queries, whereas LacksPlayerFlag4 turns 0 only
  // once every chair in use has its bit.
  table->m_dwPlayerFlags[3] |= 0x100000 | 0x400;
  EXPECT_EQ(table->HasPlayerFlag100000(), 1);
  EXPECT_EQ(table->HasPlayerFlag400(), 1);
  EXPECT_EQ(table->HasPlayerFlag200(), 0);
  // The table's options can answer this query too: nobody is seated and no player flag is set on
  // this new table.
  EXPECT_EQ(MakeTable(RULE_FLAG_100000_SET)->HasPlayerFlag100000(), 1);

  // Three bits on a single seat, 0x1000 + 0x40 + 0x1, so the four queries for them find their bit
  // and the one for 0x2 does not.
  table->m_dwSeatFlags[1] = 0x1041;
  EXPECT_EQ(table->HasSeatFlag1(), 1);
  EXPECT_EQ(table->IsSeatFlag1Set(), 1);
  EXPECT_EQ(table->HasSeatFlag40(), 1);
  EXPECT_EQ(table->HasSeatFlag1000(), 1);
  EXPECT_EQ(table->HasSeatFlag2(), 0);

  table->MarkChairReady(1);
  // Chair 4 has a place in the array but lies beyond this table's four chairs, so the call must
  // leave it alone; -1 would fall before the array.
  table->MarkChairReady(4);
  table->MarkChairReady(-1);
  EXPECT_EQ(table->m_dwChairStatus[1], CHAIR_READY);
  EXPECT_EQ(table->m_dwChairStatus[4], 0u);
}

}  // namespace
}  // namespace rules_test
