// CGameTable: robots, default names, the anonymised views of the other chairs
// that one chair is shown, and the per-player records.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "port/text.h"
#include "rules/game_table.h"
#include "rules/table_random.h"

namespace {

// Copies a GBK text into a field of size bytes, cut on a character boundary.
void CopyText(char* out, std::size_t size, std::string_view text) {
  // Without this exit size - 1 would wrap round to a huge length for a field of no bytes.
  if (size == 0) return;
  const std::size_t n = port::GbkCutLength(text, size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

// ---- robots ----

std::int32_t CGameTable::RunRobotPass(GameResultBase* result, std::int32_t a, std::int32_t* scoreDeltas,
                                      std::int32_t*) {
  // On any other table the deltas stay as the caller passed them, and m_nRobotDelta is not cleared
  // either. CollectRobotChanges makes the same test before it reads m_nRobotDelta.
  if (!IsRobotTable()) return 0;
  return AssignRobotScores(result, a, scoreDeltas);
}

// Softens the losses of robots in place: scoreDeltas goes in with the game's changes and comes out
// with part of some losses forgiven. What was forgiven is kept per chair in m_nRobotDelta for
// CollectRobotChanges.
std::int32_t CGameTable::AssignRobotScores(GameResultBase*, std::int32_t, std::int32_t* scoreDeltas) {
  // Clears amounts left from an earlier game, since the loop skips chairs and would leave their
  // old values to be collected again.
  std::fill(std::begin(m_nRobotDelta), std::end(m_nRobotDelta), 0);
  // Seeded once, before the loop, so the chairs draw successive numbers. Seeding inside the loop
  // could give several chairs the same draws within one tick.
  SeedTableRandom(Now());
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const TableUser* user = m_pChairUsers[c];
    if (!user || user->nIdle != 0 || !(user->dwFlags & USER_ROBOT) || scoreDeltas[c] >= 0) continue;
    const std::int32_t before = scoreDeltas[c];
    scoreDeltas[c] = RandomRobotScore(before);
    // Zero when the loss stood, positive when part of it was forgiven: -50 turned into -45 stores
    // 5.
    m_nRobotDelta[c] = scoreDeltas[c] - before;
  }
  return 1;
}

// weights[i] is the chance in 100 that percents[i] of a loss is forgiven, so both arrays must keep
// the same order. With a count below 4 only the chance is written and the arrays are left alone.
void CGameTable::GetRobotParams(std::int32_t* chance, std::int32_t* weights, std::int32_t* percents,
                                std::int32_t count) {
  *chance = 55;
  if (count < 4) return;
  static const std::int32_t kWeights[4] = {84, 12, 4, 0};
  static const std::int32_t kPercents[4] = {10, 50, 100, 0};
  std::copy(kWeights, kWeights + 4, weights);
  std::copy(kPercents, kPercents + 4, percents);
}

// Two draws decide the result: the first whether anything is forgiven, the second how much. For a
// score of -50, a second draw of 90 falls past 84 but below 84 + 12, so 50 percent is forgiven and
// -25 comes back. Scores of zero or more return without using up a draw.
std::int32_t CGameTable::RandomRobotScore(std::int32_t score) {
  if (score >= 0) return score;
  std::int32_t chance = 0;
  std::int32_t weights[4] = {};
  std::int32_t percents[4] = {};
  GetRobotParams(&chance, weights, percents, 4);
  if (NextTableRandom() % 100 > chance) return score;  // the loss stands
  // The part of the loss forgiven, drawn by the weights.
  const std::int32_t r = NextTableRandom() % 100;
  std::int32_t percent = 0;
  std::int32_t bound = 0;
  // Walks the running sum of the weights, giving bounds 84, 96, 100 and 100. The first bound above
  // r picks the percentage, so the last entry, of weight 0, is not chosen.
  for (std::int32_t i = 0; i < 4; ++i) {
    bound += weights[i];
    if (r < bound) {
      percent = percents[i];
      break;
    }
  }
  // Widened before the sign change, because the lowest 32-bit score has no positive counterpart
  // and loss * percent can also pass 32 bits.
  const std::int64_t loss = -static_cast<std::int64_t>(score);
  std::int64_t cut = loss * percent / 100;
  // A forgiven loss shrinks by at least one point: 10 percent of 3 rounds down to 0, is raised to
  // 1, and -3 becomes -2.
  if (cut < 2) cut = 1;
  return static_cast<std::int32_t>(-(loss - cut));
}

// Both arrays are indexed by chair and need room for m_nChairCount entries. Chairs without a
// forgiven loss are skipped and their entries not written, so the caller should preset them.
// Returns 1 when at least one entry was written.
std::int32_t CGameTable::CollectRobotChanges(std::int32_t* ids, std::int32_t* deltas) {
  if (!IsRobotTable()) return 0;
  std::int32_t written = 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const TableUser* user = m_pChairUsers[c];
    if (!user || !(user->dwFlags & USER_ROBOT) || m_nRobotDelta[c] <= 0) continue;
    ids[c] = user->nUserID;
    deltas[c] = m_nRobotDelta[c];
    ++written;
  }
  return written ? 1 : 0;
}

// ---- names and views of the other chairs ----

void CGameTable::GetDefaultPlayerName(char* out, std::size_t size, std::int32_t chair) {
  static const char* const kLabels[MAX_CHAIRS] = {"【甲】", "【乙】", "【丙】", "【丁】",
                                                  "【戊】", "【己】", "【庚】", "【辛】"};
  std::string name = "游戏玩家";
  // A chair outside the array gets the plain name without a label.
  if (InChairArray(chair)) name += kLabels[chair];
  CopyText(out, size, name);
}

// Fills a record with made-up values for the chair named in info->nChairNO, which the caller must
// have set. Of the real player only the two seeds are used, and they merely steer the draws.
void CGameTable::MakeRobotName(std::int32_t, ChairInfo* info) {
  const std::int32_t c = info->nChairNO;
  const TableUser* user = ChairUser(c);
  const std::uint32_t seedA = user ? static_cast<std::uint32_t>(user->nSeedA) : 0;
  const std::uint32_t seedB = user ? static_cast<std::uint32_t>(user->nSeedB) : 0;
  // Mixing the player's seeds into the tick lets chairs filled within the same tick differ: seedB
  // 2 and seedA 5 give the tick plus 25. The sum is unsigned and may wrap. An empty chair adds
  // nothing.
  SeedTableRandom(Now() + seedB * 10u + seedA);
  // The draws below come from one sequence, so adding, dropping or reordering one changes all the
  // values after it.
  info->nFlag = NextTableRandom() % 100 < 10 ? 1 : 0;
  info->nAttr[0] = NextTableRandom() % 2;
  info->nAttr[1] = NextTableRandom() % 107;
  info->nAttr[2] = NextTableRandom() % 91 + 10;
  info->nAttr[3] = NextTableRandom() % 187;
  // Keeps nAttr[3] off the value 1 while nAttr[0] is 0, and off the value 0 while nAttr[0] is 1,
  // by swapping in the other of the two.
  if (info->nAttr[0] == 0 && info->nAttr[3] == 1) info->nAttr[3] = 0;
  if (info->nAttr[0] == 1 && info->nAttr[3] == 0) info->nAttr[3] = 1;
  info->nValueA = 1000;
  info->nValueB = 100;
  // The level follows from a fixed score of 100, so it gives away nothing about the real player's
  // score.
  info->nLevel = GetLevelFromScore(100, m_nLevelScale);
  std::fill(std::begin(info->nZero24), std::end(info->nZero24), 0);
  GetDefaultPlayerName(info->szName, sizeof info->szName, c);
  std::fill(std::begin(info->nZero17), std::end(info->nZero17), 0);
}

// The matrix is laid out by rows, one row per viewer: with 4 chairs, viewer 1 and chair 2 give
// cell 6. Returns null while nothing has been allocated or when either index is off the table.
const std::int32_t* CGameTable::ChairMatrixCell(std::int32_t viewer, std::int32_t chair) const {
  if (m_pChairMatrix.empty() || viewer < 0 || viewer >= m_nChairCount || chair < 0 || chair >= m_nChairCount)
    return nullptr;
  return &m_pChairMatrix[static_cast<std::size_t>((viewer * m_nChairCount + chair) * kMatrixCellWords)];
}

// The index is a slot in the packed order written by StoreChairList, which is not the chair number
// once a list has gaps. The pointer refers to the table's own storage.
const char* CGameTable::StoredChairName(std::int32_t i) const {
  if (m_pChairNames.empty() || i < 0 || i >= m_nChairCount) return nullptr;
  return &m_pChairNames[static_cast<std::size_t>(i * kChairNameStride)];
}

// The stored attributes must go on after MakeRobotName, which would overwrite them with new draws.
// They let a viewer see the same three values for a chair each time, while nAttr[2] is drawn anew.
void CGameTable::FillRobotInfo(std::int32_t viewer, ChairInfo* info) {
  MakeRobotName(viewer, info);
  if (const std::int32_t* cell = ChairMatrixCell(viewer, info->nChairNO)) {
    info->nAttr[0] = cell[0];
    info->nAttr[1] = cell[1];
    info->nAttr[3] = cell[2];
  }
}

namespace {

// Chairs of a list that may be looked at: its count, held to the table's chairs.
std::int32_t ListChairs(const ChairInfoList* list, std::int32_t chairCount) {
  return std::clamp(list->nCount, 0, chairCount);
}

}  // namespace

// Replaces the entries of the other chairs with made-up ones, leaves the viewer's own entry alone,
// then remembers what was shown. Cells are stored under the list index k but FillRobotInfo looks
// them up by nChairNO, so info[k].nChairNO has to be k.
std::int32_t CGameTable::SendToOthers(std::int32_t viewer, ChairInfoList* list) {
  if (list) {
    const std::int32_t n = ListChairs(list, m_nChairCount);
    for (std::int32_t k = 0; k < n; ++k)
      if (k != viewer && list->nPresent[k]) MakeRobotName(viewer, &list->info[k]);
  }
  return StoreChairMatrix(viewer, list);
}

std::int32_t CGameTable::StoreChairMatrix(std::int32_t viewer, const ChairInfoList* list) {
  if (!list || !IsValidChair(viewer)) return 0;
  // Allocated on first use and zeroed, with kMatrixCellWords words for each pair of viewer and
  // chair.
  if (m_pChairMatrix.empty())
    m_pChairMatrix.assign(static_cast<std::size_t>(m_nChairCount * m_nChairCount * kMatrixCellWords), 0);
  const std::int32_t n = ListChairs(list, m_nChairCount);
  for (std::int32_t k = 0; k < n; ++k) {
    // Skipped chairs keep whatever their cells held before.
    if (k == viewer || !list->nPresent[k]) continue;
    std::int32_t* cell = &m_pChairMatrix[static_cast<std::size_t>((viewer * m_nChairCount + k) * kMatrixCellWords)];
    cell[0] = list->info[k].nAttr[0];
    cell[1] = list->info[k].nAttr[1];
    // nAttr[2] is left out, so word 2 holds nAttr[3]. FillRobotInfo reads the words back in this
    // same order.
    cell[2] = list->info[k].nAttr[3];
  }
  return 1;
}

void CGameTable::StoreChairList(const ChairInfoList* list) {
  if (!list) return;
  if (m_pChairNames.empty()) m_pChairNames.assign(static_cast<std::size_t>(m_nChairCount * kChairNameStride), '\0');
  const std::int32_t n = ListChairs(list, m_nChairCount);
  std::int32_t slot = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    // Absent chairs take no slot: with chairs 0 and 2 present, their names go into slots 0 and 1.
    if (!list->nPresent[k]) continue;
    // The name runs from its field to at most the end of its record, and is
    // stored with at most 51 characters and its terminating zero.
    const ChairInfo& info = list->info[k];
    const char* name = reinterpret_cast<const char*>(&info) + offsetof(ChairInfo, szName);
    const std::size_t room = sizeof(ChairInfo) - offsetof(ChairInfo, szName);
    CopyText(&m_pChairNames[static_cast<std::size_t>(slot * kChairNameStride)], kChairNameStride,
             std::string_view(name, strnlen(name, room)));
    ++slot;
  }
}

// ---- player records ----

std::int32_t CGameTable::GetChairDeltas(std::int32_t, std::int32_t* a, std::int32_t* b, std::int32_t* c) {
  *a = *b = *c = 0;
  return 0;
}

// Fills the record with the values before the game plus the changes, and unless noChange is set
// also writes the new score, level and silver back to the player. A second call without noChange
// would apply the changes again. Returns 0 with nothing touched when the record or the player is
// missing.
std::int32_t CGameTable::FillPlayerInfo(PlayerInfo* info, std::int32_t, std::int32_t chair, std::int32_t noChange,
                                        const LevelNameMap* names) {
  TableUser* user = ChairUser(chair);
  if (!info || !user) return 0;
  info->nUserID = user->nUserID;
  info->nChairNO = chair;
  info->nBoutCount = m_nBoutCount;
  info->nBaseScore = m_nBaseScore;
  info->nBaseSilver = m_nBaseSilver;
  info->nScore = user->nScore;
  info->nSilver = user->nSilver;
  GetChairDeltas(chair, &info->nDeltaA, &info->nScoreDelta, &info->nSilverDelta);
  if (m_bSilverGame && m_nBaseSilver != 0) {
    if (m_StartParams.nRoomKind == 7 || m_StartParams.nRoomKind == 8 || m_StartParams.nRoomKind == 9) {
      std::int32_t kept = 0;
      CalcWinLimit(info->nSilver, &kept, &info->nSilverDelta, &info->nFee);
      // Here the change is clamped against kept rather than the full silver, and the fee is taken
      // off afterwards as a separate step.
      ClampToZero(kept, &info->nSilverDelta);
      info->nSilverDelta -= info->nFee;
    } else {
      // The clamp comes first, so DeductFee works on the change already held to what the player
      // has.
      ClampToZero(info->nSilver, &info->nSilverDelta);
      DeductFee(info->nSilver, &info->nSilverDelta, &info->nFee);
    }
    CheckNonNegative(&info->nSilverDelta, &info->nFee);
  }
  info->nLevel = GetLevelFromScore(info->nScore + info->nScoreDelta, m_nLevelScale);
  // The record then reports no changes and the level the player already has, and the player stays
  // untouched.
  if (noChange) {
    info->nScoreDelta = 0;
    info->nSilverDelta = 0;
    info->nLevel = user->nLevel;
  } else {
    user->nScore = info->nScore + info->nScoreDelta;
    user->nLevel = info->nLevel;
    // Silver does not go below zero: 30 with a change of -50 is stored as 0.
    if (m_bSilverGame && m_nBaseSilver != 0) user->nSilver = std::max(info->nSilver + info->nSilverDelta, 0);
  }
  // Leaves before the lookup, so szLevelName keeps what the caller had in it.
  if (HasSeatFlag1()) return 1;
  LookupLevelName(names, info->nLevel, info->szLevelName, sizeof info->szLevelName);
  return 1;
}

// Turns a record already filled by FillPlayerInfo into a result of exactly one entry. info->nScore
// and info->nSilver must still be the values from before the change.
std::int32_t CGameTable::FillUserStatus(const PlayerInfo* info, std::int32_t, std::int32_t, std::int32_t chair,
                                        std::int32_t recordNo, ResultHeader* header, ResultEntry* entry) {
  FillHeaderBase(header, 1, recordNo);
  header->dwFlags |= RESULT_SINGLE_USER;
  // As for a whole table: marked when not every chair has player flag 0x4.
  if (LacksPlayerFlag4()) header->dwFlags |= RESULT_FLAG4_BIT;
  entry->nUserID = info->nUserID;
  entry->nRoomID = m_nRoomID;
  entry->nTableNO = m_nTableNO;
  entry->nChairNO = chair;
  entry->nRecordNO = recordNo;
  entry->nBaseScore = m_nBaseScore;
  entry->nBaseSilver = m_nBaseSilver;
  entry->nScoreBefore = info->nScore;
  entry->nSilverBefore = info->nSilver;
  entry->nScoreDelta = info->nScoreDelta;
  entry->nSilverDelta = info->nSilverDelta;
  entry->nLevel = info->nLevel;
  entry->nFee = info->nFee;
  std::memcpy(entry->szLevelName, info->szLevelName, LEVEL_NAME_SIZE);
  entry->nOne = 1;
  entry->nZero = 0;
  GetGameDuration(&entry->nSeconds, &entry->nMinutes);
  entry->bLost = 1;
  return 1;
}

// Builds the result header and entries for the chairs taking part. entries must have room for each
// of them.
std::int32_t CGameTable::FillRanking(GameResultBase* result, std::int32_t b, std::int32_t, std::int32_t recordNo,
                                     ResultHeader* header, ResultEntry* entries) {
  // Flags are packed at the front without gaps, because AllHaveFlag4 looks at the first count
  // elements.
  std::uint32_t flags[MAX_CHAIRS] = {};
  std::int32_t count = 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (IsTakingPart(c)) flags[count++] = m_dwPlayerFlags[c];
  FillHeaderBase(header, count, recordNo);
  if (AllHaveFlag4(flags, count)) header->dwFlags |= RESULT_FLAG4_BIT;
  if (m_dwRankingFlag) header->dwFlags |= RESULT_RANKING_FLAG;
  FillResultEntriesEx(result, b, entries);
  // Runs after FillResultEntriesEx, so the room and record number written here are the ones that
  // stay.
  for (std::int32_t i = 0; i < count; ++i) {
    entries[i].nRoomID = m_nRoomID;
    entries[i].nRecordNO = recordNo;
  }
  return 1;
}

// Bit c is set for a chair that is empty or sits the game out: chair 1 empty and chair 3 idle give
// 2 + 8 = 10. The previous mask is replaced.
void CGameTable::MarkEmptyChairs(GameResultBase* result, std::int32_t) {
  if (!result) return;
  std::uint32_t mask = 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (!m_pChairUsers[c] || m_pChairUsers[c]->nIdle != 0) mask |= 1u << c;
  result->dwEmptyMask = mask;
}

// Succeeds only when all chairs have the CHAIR_REQUIRED flags and a player. A return of 0 can come
// halfway through the loop, so the contents count only after a return of 1.
std::int32_t CGameTable::FillPlayerSummary(PlayerSummary* out, const LevelNameMap* names) {
  if (!AllHaveFlags(m_dwChairStatus, m_nChairCount, CHAIR_REQUIRED)) return 0;
  out->nChairCount = m_nChairCount;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const TableUser* user = m_pChairUsers[c];
    if (!user) return 0;
    PlayerSummaryEntry& entry = out->entries[c];
    entry.nUserID = user->nUserID;
    entry.nChairNO = c;
    entry.nScore = user->nScore;
    entry.nSilver = user->nSilver;
    entry.nLevel = user->nLevel;
    LookupLevelNameEx(names, user->nLevel, entry.szLevelName, sizeof entry.szLevelName);
  }
  return 1;
}
