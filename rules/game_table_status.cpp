// CGameTable: the status word, turns and think times, time-outs, the start
// countdown and the marking of idle players. Times are milliseconds of the
// wrapping 32-bit tick count; elapsed times are taken modulo 2^32, so a tick
// count that wraps between two readings still measures right.
#include <cstdint>

#include "port/clock.h"
#include "rules/game_table.h"

namespace {

// Seconds as milliseconds, wide enough for any 32-bit number of seconds.
std::int64_t Millis(std::int32_t seconds) { return static_cast<std::int64_t>(seconds) * 1000; }

}  // namespace

// ---- status word ----

std::uint32_t CGameTable::AddTableStatus(std::uint32_t bits) {
  // The tick is renewed even when no bit changes. TouchTableStatus depends on this to restart the
  // periods that IsTableStale and IsIdleTooLong measure.
  m_dwStatusTick = Now();
  m_dwStatus |= bits;
  // A game in progress ends the wait for its start, so callers need not remove the waiting bit
  // themselves.
  if (bits & TS_PLAYING_GAME) m_dwStatus &= ~TS_WAITING_START;
  return m_dwStatus;
}

std::uint32_t CGameTable::RemoveTableStatus(std::uint32_t bits) {
  m_dwStatusTick = Now();
  m_dwStatus &= ~bits;
  return m_dwStatus;
}

// Replaces the word whole. The waiting bit is not dropped here when the playing bit is set, as
// AddTableStatus does.
std::uint32_t CGameTable::SetTableStatus(std::uint32_t status) {
  m_dwStatusTick = Now();
  m_dwStatus = status;
  return m_dwStatus;
}

std::uint32_t CGameTable::OnGameStarted() { return AddTableStatus(TS_PLAYING_GAME); }
std::uint32_t CGameTable::TouchTableStatus() { return AddTableStatus(0); }
std::uint32_t CGameTable::AddStatusFlag1000() { return AddTableStatus(TS_FLAG_1000); }
std::uint32_t CGameTable::RemoveStatusFlag1000() { return RemoveTableStatus(TS_FLAG_1000); }

std::int32_t CGameTable::IsPlaying(std::int32_t, std::int32_t) { return (m_dwStatus & TS_PLAYING_GAME) ? 1 : 0; }
std::int32_t CGameTable::IsGameIdle() { return (m_dwStatus & TS_PLAYING_GAME) ? 0 : 1; }
std::int32_t CGameTable::IsWaitingStart() { return (m_dwStatus & TS_WAITING_START) ? 1 : 0; }

// ---- turns ----

std::int32_t CGameTable::GetCurrentChair() { return m_nCurrentChair; }

std::int32_t CGameTable::SwitchCurrentChair(std::int32_t chair) {
  // Handing the turn to the chair that already has it leaves its clocks running. SetCurrentChair,
  // in contrast, adds up the time and restarts them.
  if (chair == m_nCurrentChair) return chair;
  // The chair that had the turn keeps the time it thought.
  if (m_nCurrentChair != -1 && m_dwThinkStartTick != 0 && InChairArray(m_nCurrentChair))
    m_dwThinkTime[m_nCurrentChair] += ElapsedSince(m_dwThinkStartTick);
  m_nCurrentChair = chair;
  m_dwTurnStartTick = Now();
  m_dwThinkStartTick = m_dwTurnStartTick;
  return chair;
}

// Also sets the time limit and the chair's own turn tick, which SwitchCurrentChair leaves as they
// are. A chair of -1 means nobody has the turn, and a think start of 0 means there is no time to
// add up.
std::int32_t CGameTable::SetCurrentChair(std::int32_t chair, std::int32_t seconds) {
  if (m_nCurrentChair != -1 && m_dwThinkStartTick != 0 && InChairArray(m_nCurrentChair))
    m_dwThinkTime[m_nCurrentChair] += ElapsedSince(m_dwThinkStartTick);
  m_nCurrentChair = chair;
  m_dwTurnStartTick = Now();
  m_dwThinkStartTick = m_dwTurnStartTick;
  if (InChairArray(chair)) m_dwChairTurnTick[chair] = m_dwTurnStartTick;
  // One second more than asked is allowed: 15 gives 16000 ms. The sum is done in 64 bits so that a
  // large number of seconds does not overflow before the cast.
  m_dwTurnLimit = static_cast<std::uint32_t>((static_cast<std::int64_t>(seconds) + 1) * 1000);
  return chair;
}

// Moves only the tick that CheckTurnTimeout reads. IsTurnTimedOut measures from the think start
// and is not put off by this.
void CGameTable::RestartTurnTimer() { m_dwTurnStartTick = Now(); }

std::int32_t CGameTable::StartFromFirstChair() {
  SwitchCurrentChair(m_nFirstChair);
  return GetCurrentChair();
}

std::int32_t CGameTable::IncChairCounter(std::int32_t chair) {
  if (!InChairArray(chair)) return 0;
  return ++m_nChairCounter[chair];
}

// ---- time-outs ----

std::int32_t CGameTable::IsTurnTimedOut() { return ElapsedSince(m_dwThinkStartTick) >= m_dwTurnLimit ? 1 : 0; }

std::int32_t CGameTable::IsChairTurnExpired(std::int32_t chair) {
  if (!InChairArray(chair)) return 0;
  // A chair marked this way counts as expired at once, whatever its tick says.
  if (m_dwChairStatus[chair] & CHAIR_AWAY_EXPIRED) return 1;
  // Strictly greater, unlike IsTurnTimedOut: with a limit of 16000 ms the turn has timed out at
  // exactly 16000, but the chair expires only after it.
  return ElapsedSince(m_dwChairTurnTick[chair]) > m_dwTurnLimit ? 1 : 0;
}

// During a game the table is stale after twice the turn limit plus 10 seconds without a new think
// start, so 16000 ms gives 42000. Otherwise two minutes since the last status update decide.
std::int32_t CGameTable::IsTableStale() {
  if (m_dwStatus & TS_PLAYING_GAME)
    return ElapsedSince(m_dwThinkStartTick) >= 2 * static_cast<std::uint64_t>(m_dwTurnLimit) + 10000 ? 1 : 0;
  return ElapsedSince(m_dwStatusTick) > 120000 ? 1 : 0;
}

std::int32_t CGameTable::IsIdleTooLong() {
  // A zero in this setting switches the check off.
  if (m_TableInfo.nWord[ServerTableInfo::kIdleCheck] == 0) return 0;
  return ElapsedSince(m_dwStatusTick) > 60000 ? 1 : 0;
}

std::int32_t CGameTable::IsChairAway(std::int32_t chair) {
  if (!InChairArray(chair)) return 0;
  return (m_dwChairStatus[chair] & (CHAIR_AWAY_EXPIRED | CHAIR_AWAY)) ? 1 : 0;
}

std::int32_t CGameTable::IsChairStatus10(std::int32_t chair) {
  if (!InChairArray(chair)) return 0;
  return (m_dwChairStatus[chair] & CHAIR_STATUS_10) ? 1 : 0;
}

// Applies only before the table's first game, while m_nBoutCount is still 0, and only when grace
// is enabled.
std::int32_t CGameTable::IsInGracePeriod(std::int32_t chair, std::int32_t seconds) {
  if ((m_dwStatus & TS_PLAYING_GAME) || m_nBoutCount != 0 || m_bGraceEnabled == 0) return 0;
  if (!InChairArray(chair)) return 0;
  const std::uint32_t t = m_dwGraceTick[chair];
  // A tick of 0 means that no grace period was started for the chair.
  return t > 0 && ElapsedSince(t) < Millis(seconds) ? 1 : 0;
}

// Returns the given chair while it has the turn or the time is not yet over, otherwise the chair
// that holds the turn. With 10 seconds, 10000 ms still returns the given chair and 10001 the
// current one.
std::int32_t CGameTable::CheckTurnTimeout(std::int32_t chair, std::int32_t seconds) {
  if (chair == m_nCurrentChair || ElapsedSince(m_dwTurnStartTick) <= Millis(seconds)) return chair;
  return m_nCurrentChair;
}

std::int32_t CGameTable::IsWithinSeconds(std::int32_t seconds) {
  return seconds != 0 && ElapsedSince(m_dwGameStartTick) < Millis(seconds) ? 1 : 0;
}

// ---- countdown ----

std::int32_t CGameTable::IsCountdownEnabled() { return 0; }

std::int32_t CGameTable::IsCountdownRunning() {
  if (!IsGameIdle() || !IsCountdownEnabled()) return 0;
  return m_dwCountdownTick != 0 ? 1 : 0;
}

// A zero start stops the countdown. Returns 1 when the request was carried out, and 0 when
// countdowns are disabled, one is already running or seconds is not positive.
std::int32_t CGameTable::StartCountdown(std::int32_t start, std::int32_t seconds) {
  if (!IsCountdownEnabled()) return 0;
  if (!start) {
    StopCountdown();
    return 1;
  }
  if (IsCountdownRunning() || seconds <= 0) return 0;
  m_dwCountdownTick = Now();
  m_nCountdownSeconds = seconds;
  return 1;
}

std::int32_t CGameTable::GetCountdownSeconds() { return m_nCountdownSeconds; }

std::int32_t CGameTable::GetCountdownLeft(std::uint32_t now) {
  if (!IsCountdownRunning()) return 0;
  std::uint32_t elapsed = port::TicksSince(m_dwCountdownTick, now) / 1000u;
  // The first second counts as already gone, so a countdown of 10 shows 9 from the outset and
  // still 9 after 1.5 seconds.
  if (elapsed < 1) elapsed = 1;
  const std::int64_t left = static_cast<std::int64_t>(m_nCountdownSeconds) - elapsed;
  return left <= 0 ? 2 : static_cast<std::int32_t>(left);
}

void CGameTable::StopCountdown() {
  // A tick of 0 is what IsCountdownRunning takes as stopped.
  m_dwCountdownTick = 0;
  m_nCountdownSeconds = 0;
}

// ---- idle players ----

void CGameTable::MarkIdlePlayers() {
  // Old marks are cleared in either mode, so a player who sat out one game is not still idle in
  // the next.
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (m_pChairUsers[c]) m_pChairUsers[c]->nIdle = 0;
  // Only in the ready-count mode do chairs that are not ready sit the game out.
  if (!HasSeatFlag1000() || HasSeatFlag2()) return;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    if (!m_pChairUsers[c]) continue;
    if (m_dwChairStatus[c] & CHAIR_READY) {
      // m_nIdleBouts counts games sat out in a row: missing two starts gives 2, and being ready
      // for the next sets it back to 0.
      m_nIdleBouts[c] = 0;
    } else {
      m_pChairUsers[c]->nIdle = 1;
      ++m_nIdleBouts[c];
    }
  }
}
