/*
 * Joins the table's users with their ranking rows to fill the boards' score record. The chairs are
 * tried first and each seated user must have a row; one miss gives up the table and falls back to
 * the own user's row alone.
 */
#include "frame/match_scores.h"

#include <algorithm>

namespace {

// A ranking row: the user at word 0, the match score at word 1.
const MatchRankingEntry* FindRow(const MatchRanking& ranking, std::int32_t userId) {
  if (userId == 0) return nullptr;
  // The clamp keeps a count outside the array's range from running the loop past the entries.
  const std::int32_t rows = std::clamp(ranking.entryCount, 0, MatchRanking::kMaxEntries);
  for (std::int32_t i = 0; i < rows; ++i)
    if (ranking.entries[i].userId == userId) return &ranking.entries[i];
  return nullptr;
}

std::int32_t RowScore(const MatchRankingEntry& row) { return row.carried4[0]; }

}  // namespace

MatchScoreRecord BuildMatchScores(const MatchRanking& ranking, const std::int32_t* tableUsers,
                                  std::int32_t chairCount, std::int32_t ownUserId) {
  MatchScoreRecord record;
  const std::int32_t chairs = tableUsers ? std::clamp(chairCount, 0, MatchScoreRecord::kMaxEntries) : 0;
  std::int32_t filled = 0;
  bool all = true;
  for (std::int32_t chair = 0; chair < chairs && all; ++chair) {
    if (tableUsers[chair] == 0) continue;
    const MatchRankingEntry* row = FindRow(ranking, tableUsers[chair]);
    if (row) record.entries[filled++] = {row->userId, RowScore(*row)};
    else all = false;
  }
  if (all && filled > 0) {
    record.flag = 1;
    return record;
  }
  // The chair loop may have filled some entries before its miss, so the record starts afresh.
  record = MatchScoreRecord{};
  if (const MatchRankingEntry* own = FindRow(ranking, ownUserId)) record.entries[0] = {own->userId, RowScore(*own)};
  return record;
}
