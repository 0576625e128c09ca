/*
 * Copies raw records into the client's table state once their length is checked. The started marks
 * live in start_, apart from the table record, so SetTableData leaves them alone while SetPlayData
 * clears them for the new game.
 */
#include "game/pemk_game_data.h"

#include <cstring>

CPeMkGameData::CPeMkGameData() { ::InitTableData(&table_); }

// ---- interface of the game-data base ------------------------------------------------------------

std::int32_t CPeMkGameData::IsChairReady(std::int32_t chair) {
  if (chair < 0 || chair >= kStartMarks) return 0;
  return (start_.base.dwChairStatus[chair] & PEMK_CHAIR_STARTED) ? 1 : 0;
}

void CPeMkGameData::InitTableData() { ::InitTableData(&table_); }

// ---- started marks -------------------------------------------------------------------------------

std::int32_t CPeMkGameData::MarkChairStarted(const void* record, std::size_t length) {
  if (!record || length < 16) return -1;
  std::int32_t chair;
  // Word 3 is bytes 12 to 15; copying them avoids an unaligned read.
  std::memcpy(&chair, static_cast<const std::uint8_t*>(record) + 12, sizeof chair);
  if (chair < 0 || chair >= kStartMarks) return -1;
  start_.base.dwChairStatus[chair] |= PEMK_CHAIR_STARTED;
  return chair;
}

void CPeMkGameData::ClearChairsStarted() {
  // Drops the started bit alone and keeps the word's other bits.
  for (std::uint32_t& mark : start_.base.dwChairStatus) mark &= ~PEMK_CHAIR_STARTED;
}

ChairState* CPeMkGameData::GetChairRecord(std::int32_t chair) {
  if (chair < 0 || chair >= PEMK_CHAIR_SLOTS) return nullptr;
  // Points into table_, so the next table record changes what the caller sees.
  return &table_.chairs[chair];
}

// ---- records ---------------------------------------------------------------------------------------

bool CPeMkGameData::SetPlayData(const void* record, std::size_t length) {
  if (!record || length < sizeof(PlayData)) return false;
  ClearChairsStarted();
  std::memcpy(&table_.play, record, sizeof(PlayData));
  // The last game's result must not be taken for this one's.
  std::memset(&result_, 0, sizeof result_);
  return true;
}

bool CPeMkGameData::SetGameResult(const void* record, std::size_t length) {
  if (!record || length < sizeof(GameResult)) return false;
  // The other play fields stay readable after the game ends.
  table_.play.dwStatus = PEMK_STATUS_WAITING_START;
  std::memcpy(&result_, record, sizeof result_);
  return true;
}

bool CPeMkGameData::SetTableData(const void* record, std::size_t length) {
  // A longer record is accepted and its tail ignored.
  if (!record || length < sizeof(TableData)) return false;
  std::memcpy(&table_, record, sizeof table_);
  return true;
}
