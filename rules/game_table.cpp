// CGameTable: construction, resets, users and watchers, chairs, teams and the
// simple flag queries.
#include "rules/game_table.h"

#include <algorithm>
#include <cstring>

#include "port/clock.h"

// Ends in the state a full Reset gives. The clamp has to come first, because Reset loops up to
// m_nChairCount over arrays of eight. Virtual calls made here run CGameTable's own versions even
// while a derived table is being built, so a derived class has to set up its extra state in its
// own constructor.
CGameTable::CGameTable(std::int32_t roomId, std::int32_t tableNo, std::int32_t levelScale, std::int32_t chairCount,
                       std::uint32_t options, std::int32_t extraParam, std::int32_t)
    : m_nRoomID(roomId),
      m_nTableNO(tableNo),
      m_nLevelScale(levelScale),
      // Every per-chair array has eight entries, and chair arithmetic divides
      // by the count: a count outside 1..8 is brought into that range.
      m_nChairCount(std::clamp(chairCount, 1, MAX_CHAIRS)),
      m_dwOptions(options),
      m_nExtraParam(extraParam) {
  m_dwResetTick = 0;
  OnConstruct();
  Reset(1);
  ClearTableInfo();
  std::memset(m_ChairResults, 0, sizeof m_ChairResults);
}

// The qualified Reset(1) destroys the owned user records and empties the slots and lists that
// pointed at them while all members still exist. A record handed back by RemovePlayer with destroy
// 0 has left the map and is not touched.
CGameTable::~CGameTable() {
  CGameTable::Reset(1);
  m_pChairMatrix.clear();
  m_pChairNames.clear();
  for (VisitorMap& visitors : m_mapChairVisitors) visitors.clear();
  m_mapUsers.clear();
}

std::uint32_t CGameTable::Now() const { return port::TickCount(); }

std::uint32_t CGameTable::ElapsedSince(std::uint32_t tick) const { return port::TicksSince(tick, Now()); }

// ---- description ----

std::uint32_t CGameTable::SetTableInfo(const ServerTableInfo* info) {
  if (info) m_TableInfo = *info;
  // Order matters against the resets: ClearGameParameters zeroes m_nBoutCount, so a full Reset
  // after this call loses the count although m_TableInfo still holds it.
  m_nBoutCount = m_TableInfo.nWord[ServerTableInfo::kBouts];
  m_dwTurnStartTick = Now();
  m_dwStatusTick = Now();
  return SetTableStatus(TS_WAITING_START);
}

std::int32_t CGameTable::ClearTableInfo() {
  m_TableInfo = ServerTableInfo{};
  return 0;
}

std::int32_t CGameTable::HasTableInfo() { return m_TableInfo.nWord[ServerTableInfo::kPresent] != 0 ? 1 : 0; }

std::int32_t CGameTable::GetTableInfoFlag() { return m_TableInfo.nWord[ServerTableInfo::kPresent]; }

void CGameTable::OnConstruct() {}

// ---- resets ----

void CGameTable::FreePendingResult() {
  m_pPendingResult.reset();
  m_nPendingSize = 0;
  m_nPendingArg = -1;
}

void CGameTable::ClearBuffers() {
  // Overwrites the contents without changing the size: a buffer not yet used stays empty, and one
  // in use keeps its storage.
  std::fill(m_pChairMatrix.begin(), m_pChairMatrix.end(), 0);
  std::fill(m_pChairNames.begin(), m_pChairNames.end(), '\0');
}

void CGameTable::ClearGameParameters() {
  m_bAllFlag2 = m_bSilverGame = m_bAllFlag4000 = 0;
  m_bGraceEnabled = 0;
  m_nBaseScore = m_nBaseSilver = 0;
  m_StartParams = StartParams{};
  m_bMatchLatched = 0;
  m_nBoutCount = 0;
  m_nFirstChair = 0;
  m_dwLastResultFlags = 0;
}

void CGameTable::ClearTurnState() {
  m_dwStatus = 0;
  // Status 0 begins now, so its tick takes the present time, while the turn, think and game ticks
  // below go to 0.
  m_dwStatusTick = Now();
  m_nCurrentChair = -1;
  m_dwTurnStartTick = m_dwThinkStartTick = m_dwGameStartTick = 0;
  m_dwTurnLimit = 0;
  std::fill(std::begin(m_dwThinkTime), std::end(m_dwThinkTime), 0u);
  std::fill(std::begin(m_bChairSettled), std::end(m_bChairSettled), 0);
  std::fill(std::begin(m_dwChairTurnTick), std::end(m_dwChairTurnTick), 0u);
  std::fill(std::begin(m_nChairCounter), std::end(m_nChairCounter), 0);
  std::fill(std::begin(m_nChairGameWord), std::end(m_nChairGameWord), 0);
  std::memset(m_bPairFlags, 0, sizeof m_bPairFlags);
  m_dwTeamMode = 0;
  // A result still waiting belongs to the game being cleared and must not be applied to the next
  // one.
  FreePendingResult();
  m_dwRankingFlag = 0;
  std::memset(m_ChairResults, 0, sizeof m_ChairResults);
  // Goes through the setter so that the word changes under m_csCounters, the lock GetLockedCount
  // reads it under.
  SetLockedCount(0);
}

void CGameTable::Reset(std::int32_t full) {
  if (full) {
    // Destroys the owned records. The watcher lists and chair slots hold plain pointers to them,
    // so they are emptied directly afterwards, before anything can follow one.
    m_mapUsers.clear();
    for (std::int32_t c = 0; c < m_nChairCount; ++c) m_mapChairVisitors[c].clear();
    m_pChairUsers.fill(nullptr);
    std::fill(std::begin(m_dwPlayerFlags), std::end(m_dwPlayerFlags), 0u);
    std::fill(std::begin(m_dwSeatFlags), std::end(m_dwSeatFlags), 0u);
    ClearGameParameters();
    std::fill(std::begin(m_dwGraceTick), std::end(m_dwGraceTick), 0u);
    // The cleared value is -1 because 0 is a team number: with zeroes GetTeamCount would answer 1
    // instead of 0.
    std::fill(std::begin(m_nTeamOfChair), std::end(m_nTeamOfChair), -1);
    m_dwResetTick = Now();
    std::fill(std::begin(m_nIdleBouts), std::end(m_nIdleBouts), 0);
    ClearBuffers();
  }
  // From here on the steps also run for Reset(0), which starts a fresh game with the same users in
  // the same chairs.
  std::memset(m_szGameSerial, 0, sizeof m_szGameSerial);
  std::fill(std::begin(m_dwChairStatus), std::end(m_dwChairStatus), 0u);
  ClearTurnState();
  StopCountdown();
  std::fill(std::begin(m_nRobotDelta), std::end(m_nRobotDelta), 0);
}

void CGameTable::ResetAll() { Reset(1); }

// Between games of the same users: unlike Reset it keeps the chair status
// words, the game serial, the countdown, the robot changes, the idle bouts,
// the teams and the grace ticks.
void CGameTable::ResetGameState() {
  ClearGameParameters();
  ClearTurnState();
  m_dwResetTick = Now();
  ClearBuffers();
}

void CGameTable::ClearChair(std::int32_t chair) {
  // Tests against the eight array entries, not the chair count, so RemovePlayer can pass on
  // whatever chair number the record held.
  if (!InChairArray(chair)) return;
  m_pChairUsers[chair] = nullptr;
  m_mapChairVisitors[chair].clear();
  m_dwPlayerFlags[chair] = 0;
  m_dwSeatFlags[chair] = 0;
  m_dwGraceTick[chair] = 0;
  m_dwThinkTime[chair] = 0;
  m_bChairSettled[chair] = 0;
  m_dwChairTurnTick[chair] = 0;
  m_nChairCounter[chair] = 0;
  m_dwChairStatus[chair] = 0;
  m_nIdleBouts[chair] = 0;
  m_nTeamOfChair[chair] = -1;
}

// ---- users ----

void CGameTable::DestroyRecord(std::unique_ptr<TableUser> user) {
  // No chair slot or watcher list may keep pointing at a destroyed record.
  for (TableUser*& seated : m_pChairUsers)
    if (seated == user.get()) seated = nullptr;
  // Compares record pointers, not user ids, so an entry filed under another id is removed too. The
  // record itself dies when the parameter goes out of scope, after both loops.
  for (VisitorMap& visitors : m_mapChairVisitors)
    std::erase_if(visitors, [&](const auto& entry) { return entry.second == user.get(); });
}

// All checks come before the first change, so an answer of -1 leaves the table as it was and the
// record with the caller. On a table of four with two records, a success answers 3.
std::int32_t CGameTable::AddPlayer(TableUser* user) {
  if (!user) return -1;
  if (GetPlayerCount() >= m_nChairCount) return -1;
  const std::int32_t c = user->nChairNO;
  // A chair outside the table, or a user already here, would leave a record
  // that nothing owns or a slot pointing at a destroyed one.
  if (!IsValidChair(c)) return -1;
  if (m_pChairUsers[c] != nullptr) return -1;
  // The signed id becomes its unsigned bit pattern: an id of -1 is filed under 4294967295, and
  // lookups must use that form.
  const auto key = static_cast<std::uint32_t>(user->nUserID);
  if (m_mapUsers.contains(key)) return -1;
  m_pChairUsers[c] = user;
  // RemoveUser can empty a chair without touching its status word, so a ready bit of the previous
  // user must not pass to this one. The other status bits are kept.
  m_dwChairStatus[c] &= ~CHAIR_READY;
  m_mapUsers.emplace(key, std::unique_ptr<TableUser>(user));
  return GetPlayerCount();
}

std::int32_t CGameTable::RemovePlayer(std::uint32_t userId, std::int32_t destroy) {
  auto it = m_mapUsers.find(userId);
  if (it == m_mapUsers.end() || !it->second) return -1;
  // Read now because the record may be destroyed below; this number is also the answer.
  const std::int32_t c = it->second->nChairNO;
  if (InChairArray(c) && m_pChairUsers[c] == it->second.get()) m_pChairUsers[c] = nullptr;
  // Ownership leaves the map before the erase. Erasing first would destroy the record that destroy
  // 0 has to hand back.
  std::unique_ptr<TableUser> user = std::move(it->second);
  m_mapUsers.erase(it);
  if (destroy)
    DestroyRecord(std::move(user));
  else
    (void)user.release();  // the caller keeps the record
  // Also empties the chair's watcher list and zeroes its flags and counters. Records of those
  // watchers in m_mapUsers stay there.
  ClearChair(c);
  return c;
}

void CGameTable::RemoveUser(std::uint32_t userId, std::int32_t chair) {
  auto it = m_mapUsers.find(userId);
  if (it != m_mapUsers.end()) {
    std::unique_ptr<TableUser> user = std::move(it->second);
    m_mapUsers.erase(it);
    if (user) DestroyRecord(std::move(user));
  }
  // Runs even when no record was found, so an id that is only in the chair's watcher list is still
  // removed.
  if (InChairArray(chair)) m_mapChairVisitors[chair].erase(userId);
}

void CGameTable::RemoveVisitor(std::uint32_t userId, std::int32_t destroy) {
  if (destroy) {
    auto it = m_mapUsers.find(userId);
    if (it != m_mapUsers.end() && it->second) {
      std::unique_ptr<TableUser> user = std::move(it->second);
      m_mapUsers.erase(it);
      DestroyRecord(std::move(user));
    }
  }
  // With destroy 0 this loop is all that happens. With destroy set it still matters for ids that
  // had no record in m_mapUsers.
  for (std::int32_t c = 0; c < m_nChairCount; ++c) m_mapChairVisitors[c].erase(userId);
}

std::int32_t CGameTable::IsPlayer(std::uint32_t userId) { return FindPlayer(userId) ? 1 : 0; }

std::int32_t CGameTable::IsVisitor(std::uint32_t userId) { return FindVisitor(userId) ? 1 : 0; }

// One map holds both kinds of user and nVisitor tells them apart, so for a record in it exactly
// one of FindPlayer and FindVisitor finds it.
TableUser* CGameTable::FindPlayer(std::uint32_t userId) {
  auto it = m_mapUsers.find(userId);
  if (it == m_mapUsers.end() || !it->second || it->second->nVisitor != 0) return nullptr;
  return it->second.get();
}

TableUser* CGameTable::FindVisitor(std::uint32_t userId) {
  auto it = m_mapUsers.find(userId);
  if (it == m_mapUsers.end() || !it->second || it->second->nVisitor == 0) return nullptr;
  return it->second.get();
}

std::int32_t CGameTable::GetUserRecord(std::uint32_t userId) {
  auto it = m_mapUsers.find(userId);
  if (it == m_mapUsers.end() || !it->second) return 0;
  // The id inside the record must still agree with the key it was filed under; otherwise the
  // answer is 0 as for an unknown user.
  if (static_cast<std::uint32_t>(it->second->nUserID) != userId) return 0;
  return it->second->nSeedB;
}

std::int32_t CGameTable::IsTableFull() { return GetPlayerCount() == m_nChairCount ? 1 : 0; }
std::int32_t CGameTable::IsTableEmpty() { return m_mapUsers.empty() ? 1 : 0; }
std::int32_t CGameTable::IsTableReady() { return IsTableFull() && GetTableInfoFlag() != 0 ? 1 : 0; }
std::int32_t CGameTable::IsValidChair(std::int32_t chair) { return chair >= 0 && chair < m_nChairCount ? 1 : 0; }
std::int32_t CGameTable::GetPlayerCount() { return static_cast<std::int32_t>(m_mapUsers.size()); }
std::int32_t CGameTable::HasUsers() { return m_mapUsers.empty() ? 0 : 1; }

// Occupied chairs whose id is 0 or negative are left out: with ids 15, -3 and 20 seated the answer
// is 2.
std::int32_t CGameTable::CountRealPlayers() {
  std::int32_t count = 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (m_pChairUsers[c] && m_pChairUsers[c]->nUserID > 0) ++count;
  return count;
}

void CGameTable::SetLockedCount(std::int32_t value) {
  port::CriticalSectionLock lock(m_csCounters);
  m_nLockedCount = value;
}

std::int32_t CGameTable::GetLockedCount() {
  port::CriticalSectionLock lock(m_csCounters);
  return m_nLockedCount;
}

std::int32_t CGameTable::CountActiveLocked() {
  // Held for the whole walk, so the count and SetLockedCount do not overlap.
  port::CriticalSectionLock lock(m_csCounters);
  std::int32_t count = 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const TableUser* user = m_pChairUsers[c];
    if (user && user->nIdle == 0 && user->IsActive()) ++count;
  }
  return count;
}

// ---- chairs ----

std::int32_t CGameTable::GetPrevChair(std::int32_t chair) { return (chair + m_nChairCount - 1) % m_nChairCount; }
// The remainder closes the circle: with four chairs, 3 is followed by (3 + 1) % 4 = 0, and 0 is
// preceded by (0 + 4 - 1) % 4 = 3. Adding the count first keeps the dividend from going negative.
std::int32_t CGameTable::GetNextChair(std::int32_t chair) { return (chair + 1) % m_nChairCount; }

void CGameTable::MarkChairReady(std::int32_t chair) {
  if (IsValidChair(chair)) m_dwChairStatus[chair] |= CHAIR_READY;
}

// ---- teams ----

std::int32_t CGameTable::GetTeamCount() {
  // One tally per team number; the answer is how many are not zero. Teams 0, 0, 1 and -1 give
  // tallies 2 and 1, so 2 teams; the unassigned chair is skipped.
  std::int32_t counts[MAX_CHAIRS] = {};
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (InChairArray(m_nTeamOfChair[c])) ++counts[m_nTeamOfChair[c]];
  return static_cast<std::int32_t>(std::count_if(std::begin(counts), std::end(counts), [](int n) { return n != 0; }));
}

std::int32_t CGameTable::GetTeamSize(std::int32_t team) {
  if (!InChairArray(team)) return 0;
  return static_cast<std::int32_t>(std::count(m_nTeamOfChair, m_nTeamOfChair + m_nChairCount, team));
}

std::int32_t CGameTable::GetOtherTeamsSize(std::int32_t team) {
  // Unassigned chairs belong to no opposing team: with teams 0, 1, 1 and -1, team 0 gets the
  // answer 2.
  std::int32_t count = 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (InChairArray(m_nTeamOfChair[c]) && m_nTeamOfChair[c] != team) ++count;
  return count;
}

std::int32_t CGameTable::NextChairMatching(std::int32_t chair, std::int32_t team, bool sameTeam) {
  // Walks backwards until it comes round to the starting chair; the walk is
  // also bounded by the chair count so that a chair outside the table ends it.
  std::int32_t c = chair;
  // With teams 0, 1, 0, 1 and chair 0 as the start, the walk visits 3, then 2. Asked for team 0 it
  // passes chair 3 and answers 2; asked for a chair not of team 0 it answers 3 at once.
  for (std::int32_t step = 0; step < m_nChairCount; ++step) {
    c = GetPrevChair(c);
    if (c == chair || !InChairArray(c)) return -1;
    if ((m_nTeamOfChair[c] == team) == sameTeam) return c;
  }
  return -1;
}

std::int32_t CGameTable::NextChairOfTeam(std::int32_t chair, std::int32_t team) {
  return NextChairMatching(chair, team, true);
}

std::int32_t CGameTable::NextChairNotOfTeam(std::int32_t chair, std::int32_t team) {
  return NextChairMatching(chair, team, false);
}

void CGameTable::AssignSoloTeams() {
  for (std::int32_t c = 0; c < m_nChairCount; ++c) m_nTeamOfChair[c] = c;
}

std::int32_t CGameTable::IsSameTeam(std::int32_t chairA, std::int32_t chairB) { return chairA == chairB ? 1 : 0; }

std::uint32_t CGameTable::SetTeamMode(std::int32_t, std::int32_t flag) {
  m_dwTeamMode = flag ? 8 : 4;
  return m_dwTeamMode;
}

std::uint32_t CGameTable::SetSoloMode(std::int32_t) {
  m_dwTeamMode = 2;
  return m_dwTeamMode;
}

// ---- flag queries ----

std::int32_t CGameTable::AnyPlayerFlag(std::uint32_t mask) const {
  return AnyHasFlags(m_dwPlayerFlags, m_nChairCount, mask);
}

std::int32_t CGameTable::AnySeatFlag(std::uint32_t mask) const { return AnyHasFlags(m_dwSeatFlags, m_nChairCount, mask); }

// The table option alone is enough; the players' flags are looked at just when it is not set. The
// conditional applies to the whole || expression, so the answer is 1 or 0.
std::int32_t CGameTable::HasPlayerFlag100000() {
  return (m_dwOptions & RULE_FLAG_100000_SET) || AnyPlayerFlag(0x100000) ? 1 : 0;
}
// Turns the helper's answer round: a true AllHaveFlag4 gives 0.
std::int32_t CGameTable::LacksPlayerFlag4() { return AllHaveFlag4(m_dwPlayerFlags, m_nChairCount) ? 0 : 1; }
std::int32_t CGameTable::HasPlayerFlag400() { return AnyPlayerFlag(0x400); }
std::int32_t CGameTable::HasPlayerFlag80000() { return AnyPlayerFlag(0x80000); }
std::int32_t CGameTable::HasPlayerFlag200() { return AnyPlayerFlag(0x200); }
std::int32_t CGameTable::HasSeatFlag1() { return AnySeatFlag(0x1); }
std::int32_t CGameTable::IsSeatFlag1Set() { return AnySeatFlag(0x1) ? 1 : 0; }
std::int32_t CGameTable::HasSeatFlag40() { return AnySeatFlag(0x40); }
std::int32_t CGameTable::HasSeatFlag2() { return AnySeatFlag(0x2); }
std::int32_t CGameTable::HasSeatFlag1000() { return AnySeatFlag(0x1000); }

// Constant answers of the base; as virtual operations they can be replaced by a derived table.
std::int32_t CGameTable::QueryTrue1() { return 1; }
std::int32_t CGameTable::QueryTrue2() { return 1; }
std::int32_t CGameTable::QueryTrue3() { return 1; }
std::int32_t CGameTable::QueryTrue4() { return 1; }
std::int32_t CGameTable::IsFirstBout() { return m_nBoutCount == 0 ? 1 : 0; }
std::int32_t CGameTable::IsRobotTable() { return 0; }
