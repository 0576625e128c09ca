/*
 * These tests drive a table through its status word, turn timers, grace period, start countdown
 * and idle marking, and check what each call returns and stores. Time comes from the fixture's
 * clock, which starts at tick 50000 and moves only when a test advances or sets it, so expected
 * ticks are exact sums. Most steps build on the state left by the step before, so reordering lines
 * within a test changes the expected numbers. Several limits are checked on both sides of the
 * edge, because some comparisons include the limit itself and others do not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/game_table.h"
#include "table_fixture.h"

namespace rules_test {
namespace {

// A table whose owner runs the start countdown.
class CountdownTable : public CGameTable {
 public:
  CountdownTable() : CGameTable(1, 1, 1, 4, 0, 0, 0) {}
  // This answer is what lets StartCountdown succeed here; on a plain table from MakeTable the same
  // call returns 0 and stores no tick.
  std::int32_t IsCountdownEnabled() override { return 1; }
};

using GameTableStatus = TableTest;

TEST_F(GameTableStatus, StatusWritersMoveTheStatusTick) {
  auto table = MakeTable();
  ServerTableInfo info{};
  info.nWord[ServerTableInfo::kBouts] = 6;
  EXPECT_EQ(table->SetTableInfo(&info), TS_WAITING_START);
  EXPECT_EQ(table->m_nBoutCount, 6);
  EXPECT_EQ(table->IsWaitingStart(), 1);

  clock_.Advance(100);
  EXPECT_EQ(table->AddTableStatus(TS_PLAYING_GAME), TS_PLAYING_GAME) << "starting clears the wait";
  EXPECT_EQ(table->m_dwStatusTick, 50100u);
  EXPECT_EQ(table->IsPlaying(0, 0), 1);
  EXPECT_EQ(table->IsGameIdle(), 0);

  clock_.Advance(100);
  EXPECT_EQ(table->TouchTableStatus(), TS_PLAYING_GAME);
  EXPECT_EQ(table->m_dwStatusTick, 50200u);
  EXPECT_EQ(table->AddStatusFlag1000(), TS_PLAYING_GAME | TS_FLAG_1000);
  EXPECT_EQ(table->RemoveStatusFlag1000(), TS_PLAYING_GAME);
  // Clearing works one way only: adding the playing bit removed the wait, but adding the wait
  // leaves the playing bit set. SetTableStatus below replaces the whole word instead of adding to
  // it.
  EXPECT_EQ(table->AddTableStatus(TS_WAITING_START), TS_PLAYING_GAME | TS_WAITING_START);
  EXPECT_EQ(table->RemoveTableStatus(TS_PLAYING_GAME), TS_WAITING_START);
  EXPECT_EQ(table->SetTableStatus(0x101), 0x101u);
  EXPECT_EQ(table->OnGameStarted(), 0x101u);
  EXPECT_EQ(table->ClearTableInfo(), 0);
  EXPECT_EQ(table->HasTableInfo(), 0);
}

TEST_F(GameTableStatus, TurnsAddThinkTimeAndKeepTheLimitWhenSwitching) {
  auto table = MakeTable();
  // The limit is one second more than asked: (24 + 1) * 1000 = 25000 ms. The same rule turns 0
  // seconds into 1000 ms further down.
  EXPECT_EQ(table->SetCurrentChair(2, 24), 2);
  EXPECT_EQ(table->m_dwTurnLimit, 25000u);
  EXPECT_EQ(table->m_dwChairTurnTick[2], 50000u);

  clock_.Advance(3000);
  // Handing over the turn charges the elapsed 53000 - 50000 = 3000 ms to chair 2, the chair that
  // loses it, and restarts the measurement at 53000.
  EXPECT_EQ(table->SwitchCurrentChair(3), 3);
  EXPECT_EQ(table->m_dwThinkTime[2], 3000u);
  EXPECT_EQ(table->m_dwTurnLimit, 25000u);
  EXPECT_EQ(table->m_dwChairTurnTick[3], 0u) << "switching does not stamp the chair";
  EXPECT_EQ(table->m_dwThinkStartTick, 53000u);

  clock_.Advance(2000);
  EXPECT_EQ(table->SwitchCurrentChair(3), 3);
  EXPECT_EQ(table->m_dwThinkTime[3], 0u) << "the chair that has the turn keeps everything";
  EXPECT_EQ(table->m_dwTurnStartTick, 53000u);

  // The switch from chair 3 to itself left the start at 53000, so the whole 55000 - 53000 = 2000
  // ms is charged to chair 3 only now.
  EXPECT_EQ(table->SetCurrentChair(0, 0), 0);
  EXPECT_EQ(table->m_dwThinkTime[3], 2000u);
  EXPECT_EQ(table->m_dwTurnLimit, 1000u);
  table->m_nFirstChair = 1;
  EXPECT_EQ(table->StartFromFirstChair(), 1);
  EXPECT_EQ(table->IncChairCounter(1), 1);
  EXPECT_EQ(table->IncChairCounter(1), 2);

  clock_.Advance(700);
  table->RestartTurnTimer();
  EXPECT_EQ(table->m_dwTurnStartTick, 55700u);
}

TEST_F(GameTableStatus, TimeOutsMeasureAcrossATickCountThatWraps) {
  // The turn starts 10 s before the tick count wraps.
  clock_.SetTickCount(0xFFFFFFFFu - 9999u);
  auto table = MakeTable();
  table->SetCurrentChair(1, 24);  // 25000 ms
  table->AddTableStatus(TS_PLAYING_GAME);

  struct Step { std::uint32_t at; std::int32_t timedOut, expired, stale; };
  // Offsets are milliseconds since the turn began. A turn times out at exactly 25000, a chair
  // expires only past it, at 25001, and a playing table is stale from 60000. The later steps lie
  // beyond the wrap: offset 25000 reads as tick 15000, so only unsigned subtraction gives the
  // right elapsed time.
  const std::vector<Step> steps = {
      {24999, 0, 0, 0}, {25000, 1, 0, 0}, {25001, 1, 1, 0}, {59999, 1, 1, 0}, {60000, 1, 1, 1},
  };
  const std::uint32_t start = port::TickCount();
  for (const Step& s : steps) {
    clock_.SetTickCount(start + s.at);
    EXPECT_EQ(table->IsTurnTimedOut(), s.timedOut) << s.at;
    EXPECT_EQ(table->IsChairTurnExpired(1), s.expired) << s.at;
    EXPECT_EQ(table->IsTableStale(), s.stale) << s.at;
  }
  EXPECT_LT(port::TickCount(), start) << "the tick count wrapped meanwhile";

  // Back to 10 ms into the turn, so the clock can no longer expire the chair and the next answers
  // depend on its status alone.
  clock_.SetTickCount(start + 10);
  EXPECT_EQ(table->IsChairTurnExpired(1), 0);
  table->m_dwChairStatus[1] = CHAIR_AWAY_EXPIRED;
  EXPECT_EQ(table->IsChairTurnExpired(1), 1);
  EXPECT_EQ(table->IsChairAway(1), 1);
  table->m_dwChairStatus[1] = CHAIR_AWAY;
  EXPECT_EQ(table->IsChairAway(1), 1);
  EXPECT_EQ(table->IsChairStatus10(1), 0);
  table->m_dwChairStatus[1] = CHAIR_STATUS_10;
  EXPECT_EQ(table->IsChairAway(1), 0);
  EXPECT_EQ(table->IsChairStatus10(1), 1);
}

TEST_F(GameTableStatus, StaleAndIdleWhileNotPlayingCountFromTheLastStatusChange) {
  auto table = MakeTable();
  ServerTableInfo info{};
  table->SetTableInfo(&info);
  // Outside a game the stale limit is 120000 ms and must be exceeded, whereas a playing table is
  // already stale at exactly 60000.
  clock_.Advance(120000);
  EXPECT_EQ(table->IsTableStale(), 0);
  EXPECT_EQ(table->IsIdleTooLong(), 0) << "the idle check is off";
  clock_.Advance(1);
  EXPECT_EQ(table->IsTableStale(), 1);
  table->TouchTableStatus();
  EXPECT_EQ(table->IsTableStale(), 0);

  info.nWord[ServerTableInfo::kIdleCheck] = 1;
  // No time passes between the touch above and this call, so the 60000 ms of the idle check run
  // from that same tick. This limit must be exceeded too.
  table->SetTableInfo(&info);
  clock_.Advance(60000);
  EXPECT_EQ(table->IsIdleTooLong(), 0);
  clock_.Advance(1);
  EXPECT_EQ(table->IsIdleTooLong(), 1);
}

TEST_F(GameTableStatus, CheckTurnTimeoutNamesTheChairThatShouldAct) {
  auto table = MakeTable();
  table->SetCurrentChair(2, 10);
  clock_.Advance(5000);
  // The result is a chair number, so 0 means chair 0 may go on, not failure. With 5000 ms gone,
  // chair 0 gets its own number back for 5 seconds but is pointed to chair 2, which holds the
  // turn, for 4.
  EXPECT_EQ(table->CheckTurnTimeout(2, 1), 2) << "the current chair always";
  EXPECT_EQ(table->CheckTurnTimeout(0, 5), 0) << "within the seconds";
  EXPECT_EQ(table->CheckTurnTimeout(0, 4), 2);
  EXPECT_EQ(table->IsWithinSeconds(3), 0) << "no game started";
}

TEST_F(GameTableStatus, GracePeriodOnlyBeforeTheFirstBoutWhenEnabled) {
  auto table = MakeTable();
  table->m_dwGraceTick[1] = port::TickCount();
  clock_.Advance(2000);
  EXPECT_EQ(table->IsInGracePeriod(1, 3), 0) << "not enabled";
  table->m_bGraceEnabled = 1;
  EXPECT_EQ(table->IsInGracePeriod(1, 3), 1);
  // The period ends at its limit: 2000 ms have passed, which is inside 3 seconds but no longer
  // inside 2.
  EXPECT_EQ(table->IsInGracePeriod(1, 2), 0);
  EXPECT_EQ(table->IsInGracePeriod(0, 3), 0) << "no grace tick";
  table->m_nBoutCount = 1;
  EXPECT_EQ(table->IsInGracePeriod(1, 3), 0);
  // The bout count goes back to 0 so that the playing status alone causes the last refusal.
  table->m_nBoutCount = 0;
  table->AddTableStatus(TS_PLAYING_GAME);
  EXPECT_EQ(table->IsInGracePeriod(1, 3), 0);
}

TEST_F(GameTableStatus, CountdownIsOffUnlessEnabled) {
  auto table = MakeTable();
  EXPECT_EQ(table->StartCountdown(1, 10), 0);
  EXPECT_EQ(table->IsCountdownRunning(), 0);
  EXPECT_EQ(table->GetCountdownLeft(port::TickCount()), 0);
  EXPECT_EQ(table->m_dwCountdownTick, 0u);
}

TEST_F(GameTableStatus, CountdownCountsWholeSecondsDown) {
  CountdownTable table;
  EXPECT_EQ(table.StartCountdown(1, 0), 0);
  EXPECT_EQ(table.IsCountdownRunning(), 0);
  ASSERT_EQ(table.StartCountdown(1, 10), 1);
  EXPECT_EQ(table.StartCountdown(1, 5), 0) << "already running";
  EXPECT_EQ(table.GetCountdownSeconds(), 10);
  const std::uint32_t start = port::TickCount();
  struct Case { std::uint32_t after; std::int32_t left; };
  // The first second already shows 9, and 1999 ms still does; after that each full second takes
  // one off, as 10 - 5 = 5 at 5000 ms. From 10000 ms on the answer stays at 2.
  for (const Case& c : std::vector<Case>{{0, 9}, {1999, 9}, {2000, 8}, {5000, 5}, {9999, 1}, {10000, 2}, {60000, 2}})
    EXPECT_EQ(table.GetCountdownLeft(start + c.after), c.left) << c.after;

  table.AddTableStatus(TS_PLAYING_GAME);
  EXPECT_EQ(table.IsCountdownRunning(), 0) << "only between games";
  EXPECT_EQ(table.GetCountdownLeft(start), 0);
  table.RemoveTableStatus(TS_PLAYING_GAME);
  // A first argument of 0 stops the countdown and returns 1, even with zero seconds, while
  // starting with zero seconds was refused above.
  EXPECT_EQ(table.StartCountdown(0, 0), 1);
  EXPECT_EQ(table.IsCountdownRunning(), 0);
  EXPECT_EQ(table.GetCountdownSeconds(), 0);
}

TEST_F(GameTableStatus, IdlePlayersAreMarkedOnlyInTheReadyCountMode) {
  auto table = MakeTable();
  SeatAll(*table);
  table->m_pChairUsers[0]->nIdle = 1;
  table->m_dwChairStatus[1] = CHAIR_READY;
  table->MarkIdlePlayers();
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(table->m_pChairUsers[c]->nIdle, 0);

  // The flag on one seat switches the mode on for the whole table. Chair 0 is not ready, so each
  // of the two calls marks it and adds one to its idle bouts; chair 1 is ready, so its 4 drops to
  // 0. The earlier call with the mode off added nothing, or chair 0 would reach 3.
  table->m_dwSeatFlags[0] = 0x1000;
  table->m_nIdleBouts[1] = 4;
  table->MarkIdlePlayers();
  table->MarkIdlePlayers();
  EXPECT_EQ(table->m_pChairUsers[0]->nIdle, 1);
  EXPECT_EQ(table->m_pChairUsers[1]->nIdle, 0);
  EXPECT_EQ(table->m_nIdleBouts[0], 2);
  EXPECT_EQ(table->m_nIdleBouts[1], 0);

  table->m_dwSeatFlags[2] = 0x2;  // seat flag 0x2 anywhere turns the mode off
  table->MarkIdlePlayers();
  EXPECT_EQ(table->m_pChairUsers[0]->nIdle, 0);
}

}  // namespace
}  // namespace rules_test
