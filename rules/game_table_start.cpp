// CGameTable: starting a game, the start record, and the step to the next game.
#include <algorithm>
#include <cstring>

#include "platform/ksl_utils.h"
#include "port/profile.h"
#include "rules/game_table.h"

// Returns 1 when the game has started, otherwise a START_ code, with the chair at fault in
// outChair where one chair is to blame. Only START_NOT_SEATED comes back before any member is
// changed; the later refusals happen after the bout count, start tick and parameters were taken
// over.
std::int32_t CGameTable::StartGame(std::int32_t* outChair, std::int32_t silverMultiplier, std::int32_t minSilver,
                                   std::int32_t feePerHundred, std::int32_t escapeCap, std::int32_t escapeFeePercent,
                                   std::int32_t winLimit, std::int32_t roomKind, std::int32_t fixedFee,
                                   std::int32_t silverBaseCap, std::int32_t durationCap, std::int32_t baseScore,
                                   std::int32_t minScore, std::int32_t maxScore, std::int32_t playerBoutLimit,
                                   std::int32_t tableBoutLimit, std::int32_t leastReady,
                                   std::int32_t ratePerTenThousand, std::int32_t rateThreshold) {
  // 1. Enough players: every chair taken, or in the ready-count mode enough
  //    seated chairs ready.
  std::int32_t n = 0;
  // In this mode n counts ready players and a refusal names no chair. In the other mode n is the
  // full chair count, which the test further down uses to tell a full table.
  if (HasSeatFlag1000() && !HasSeatFlag2()) {
    for (std::int32_t c = 0; c < m_nChairCount; ++c)
      if (m_pChairUsers[c] && (m_dwChairStatus[c] & CHAIR_READY)) ++n;
    if (n < leastReady) return START_NOT_SEATED;
  } else {
    n = m_nChairCount;
    for (std::int32_t c = 0; c < m_nChairCount; ++c) {
      if (m_pChairUsers[c]) continue;
      if (outChair) *outChair = c;
      return START_NOT_SEATED;
    }
  }

  // 2-6. Take over the game's parameters.
  ++m_nBoutCount;
  m_dwGameStartTick = Now();
  m_nBaseScore = ResolveBaseScore(baseScore);
  if (n == m_nChairCount) {
    m_bAllFlag2 = AllHaveFlag2(m_dwPlayerFlags, m_nChairCount);
    m_bSilverGame = AllHaveFlag4(m_dwPlayerFlags, m_nChairCount);
    m_bAllFlag4000 = AllHaveFlag4000(m_dwPlayerFlags, m_nChairCount);
  } else {
    // Empty chairs are left out so that their flags cannot spoil the tests for all players. Seated
    // players who are not ready still count.
    std::uint32_t seated[MAX_CHAIRS] = {};
    std::int32_t count = 0;
    for (std::int32_t c = 0; c < m_nChairCount; ++c)
      if (m_pChairUsers[c]) seated[count++] = m_dwPlayerFlags[c];
    m_bAllFlag2 = AllHaveFlag2(seated, count);
    m_bSilverGame = AllHaveFlag4(seated, count);
    m_bAllFlag4000 = AllHaveFlag4000(seated, count);
  }
  // The values are matched by position, so their order must follow the members of StartParams. The
  // base score, the two bout limits and leastReady are used in this call only and not kept.
  m_StartParams = StartParams{silverMultiplier, minSilver,     feePerHundred,  escapeCap, escapeFeePercent,
                              winLimit,         roomKind,      fixedFee,       silverBaseCap, durationCap,
                              minScore,         maxScore,      ratePerTenThousand, rateThreshold};
  StopCountdown();
  // Sets nIdle for this game and so has to run before the checks below, which spare players who
  // sit it out.
  MarkIdlePlayers();

  // 7-11. Every player taking part must meet the limits.
  auto firstTakingPart = [&](auto fails) -> std::int32_t {
    // Gives the lowest chair that fails the test, or -1 when none does, hence the c >= 0 tests at
    // the calls.
    for (std::int32_t c = 0; c < m_nChairCount; ++c)
      if (IsTakingPart(c) && fails(*m_pChairUsers[c])) return c;
    return -1;
  };
  auto refuse = [&](std::int32_t chair, std::int32_t code) {
    if (outChair) *outChair = chair;
    return code;
  };
  if (m_bSilverGame && !(m_dwOptions & RULE_NO_SILVER)) {
    m_nBaseSilver = ResolveBaseSilver(silverMultiplier);
    if (std::int32_t c = firstTakingPart([&](const TableUser& u) { return u.nSilver < minSilver; }); c >= 0)
      return refuse(c, START_SILVER_SHORT);
  }
  if (std::int32_t c = firstTakingPart([&](const TableUser& u) { return u.nScore < minScore; }); c >= 0)
    return refuse(c, START_SCORE_LOW);
  // Both score limits are inclusive: with 0 and 100, players holding exactly 0 or 100 may play.
  if (std::int32_t c = firstTakingPart([&](const TableUser& u) { return u.nScore > maxScore; }); c >= 0)
    return refuse(c, START_SCORE_HIGH);
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    TableUser* user = m_pChairUsers[c];
    if (!user) continue;
    // Counts this game before the test, so with a limit of 5 the sixth start is refused. Idle
    // players are counted too but not refused, and a refusal ends the loop before later chairs are
    // counted.
    ++user->nBouts;
    if (user->nIdle == 0 && user->nBouts > playerBoutLimit) return refuse(c, START_PLAYER_BOUTS_OVER);
  }
  // m_nBoutCount already includes this game: a limit of 3 lets the third start through and stops
  // the fourth.
  if (m_nBoutCount > tableBoutLimit) return START_TABLE_BOUTS_OVER;

  // 12. Prepare the game through the steps the layers fill in.
  CollectChairResults(0);
  // The order matters from here on: PrepareGame picks m_nFirstChair, and StartFromFirstChair later
  // hands that chair the turn and starts its clock.
  CreateGameData();
  BeforePrepareGame();
  PrepareGame();
  AfterPrepareGame();
  OnGameStarted();
  StartFromFirstChair();
  AssignSoloTeams();
  LatchTableFlag();

  // 13. A serial for the game, kept across restarts while it is set.
  FillRandomHex(m_szGameSerial);
  return 1;
}

void CGameTable::PrepareGame() { m_nFirstChair = PickFirstChair(); }
std::int32_t CGameTable::AfterPrepareGame() { return 1; }
void CGameTable::CreateGameData() {}
void CGameTable::BeforePrepareGame() {}

std::int32_t CGameTable::PickFirstChair() { return RandomBelow(m_nChairCount); }
std::int32_t CGameTable::PickNextFirstChair(const void*, std::int32_t) { return RandomBelow(m_nChairCount); }
std::int32_t CGameTable::OnPrepareNextGame(const void*, std::int32_t) { return 0; }

// Set in the first bout and left alone in later ones, which just return the value.
std::int32_t CGameTable::LatchTableFlag() {
  if (m_nBoutCount == 1) m_bMatchLatched = 1;
  return m_bMatchLatched;
}

std::int32_t CGameTable::GetTableFlag(const void*, std::int32_t) { return m_bMatchLatched; }

std::int32_t CGameTable::GetRecordUserId(const void* record, std::int32_t size) {
  return ReadRecordWord(record, size, 0);
}

// The flags are word 1 of the record, next to the user id in word 0.
std::uint32_t CGameTable::GetResultFlags(const void* record, std::int32_t size) {
  return static_cast<std::uint32_t>(ReadRecordWord(record, size, 1));
}

// Takes what the next game needs from the result of the last one: the first chair and the result
// flags. Reset comes last, once the result has been read.
std::int32_t CGameTable::PrepareNextGame(const void* result, std::int32_t size) {
  m_nFirstChair = PickNextFirstChair(result, size);
  OnPrepareNextGame(result, size);
  GetTableFlag(result, size);
  m_dwLastResultFlags = GetResultFlags(result, size);
  Reset(0);
  return 1;
}

// ---- records ----

std::int32_t CGameTable::GetStartDataSize() { return sizeof(StartDataBase); }

void CGameTable::FillStartData(void* buffer, std::int32_t size, std::int32_t, std::int32_t) {
  if (!buffer || size <= 0) return;
  // The whole buffer is cleared first, so any bytes beyond the base part read as zero when the
  // caller's record is larger.
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  StartDataBase start{};
  start.nRoomID = m_nRoomID;
  start.nTableNO = m_nTableNO;
  start.nChairCount = m_nChairCount;
  start.nBaseScore = m_nBaseScore;
  start.nBaseSilver = m_nBaseSilver;
  // Entries past m_nChairCount stay zero from the initialisation of start.
  std::copy(m_dwChairStatus, m_dwChairStatus + m_nChairCount, start.dwChairStatus);
  start.nBoutCount = m_nBoutCount;
  start.nKickTime = GetKickTime();
  // A buffer shorter than the base part gets what fits.
  std::memcpy(buffer, &start, std::min<std::size_t>(sizeof start, static_cast<std::size_t>(size)));
}

std::int32_t CGameTable::GetTableDataSize() { return 0; }

void CGameTable::FillTableData(void* buffer, std::int32_t size, std::int32_t, std::int32_t) {
  // The size is tested before the cast, which would turn a negative number into a huge length.
  if (buffer && size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
}

std::int32_t CGameTable::GetPlayDataSize() { return 0; }

void CGameTable::FillPlayData(void* buffer, std::int32_t size, std::int32_t, std::int32_t) {
  if (buffer && size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
}

// Looked up again at each call, with 120 used when the setting is absent.
std::int32_t CGameTable::GetKickTime() { return port::GetProfileInt("SoloAlone", "KickTime", 120, GetServerIniPath()); }
