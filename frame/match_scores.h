// The match scores the player boards show: a flag, a common value and one
// entry per player. With the flag set the entries are the table's players
// in chair order; with it clear only entry 0, the own user's, counts.
#pragma once

#include <cstdint>

#include "platform/platform_records.h"

struct MatchScoreRecord {
  static constexpr std::int32_t kMaxEntries = 8;
  std::int32_t flag = 0;
  std::int32_t common = 0;
  struct Entry {
    std::int32_t userId = 0;
    std::int32_t score = 0;
  } entries[kMaxEntries];
};

// The record from an ordered ranking. tableUsers holds the user of each
// chair (0: free). When every taken chair's user has a row the flag is set
// and the entries follow the taken chairs; otherwise the flag is clear and
// entry 0 holds the own user's row (zero when he has none). The common value
// stays 0: the boards use their own scale then.
MatchScoreRecord BuildMatchScores(const MatchRanking& ranking, const std::int32_t* tableUsers,
                                  std::int32_t chairCount, std::int32_t ownUserId);
