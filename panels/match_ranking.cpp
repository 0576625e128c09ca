/*
 * Unpacks the raw ranking record into bounded rows and picks each row's style number.
 */
#include "panels/match_ranking.h"

#include <algorithm>
#include <cstring>

bool ReadMatchRanking(const void* data, std::size_t length, MatchRankView& out) {
  out = MatchRankView{};
  if (!data || length < sizeof(MatchRankHeader)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  MatchRankHeader header;
  // Copied rather than cast, since the buffer may not be aligned for the struct.
  std::memcpy(&header, bytes, sizeof header);
  // Counts whole rows only: 200 bytes hold (200 - 24) / 64 = 2, so a header naming 10 rows yields
  // 2.
  const std::size_t held = (length - sizeof header) / sizeof(MatchRankRecord);
  const std::int32_t count =
      std::clamp(header.rowCount, 0, static_cast<std::int32_t>(std::min<std::size_t>(held, MATCH_RANK_MAX_ROWS)));
  out.rows.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    MatchRankRecord& row = out.rows[static_cast<std::size_t>(i)];
    std::memcpy(&row, bytes + sizeof header + static_cast<std::size_t>(i) * sizeof row, sizeof row);
    row.userName[sizeof row.userName - 1] = '\0';
  }
  out.promotedCount = std::clamp(header.promotedCount, 0, count);
  out.remaining = header.remaining;
  out.promotion = header.promotion != 0;
  return true;
}

// With promotion on and promotedCount 3, rows 0 to 4 get 5, 2, 1, 4, 3.
std::int32_t MatchRowStyle(const MatchRankView& view, std::int32_t row) {
  if (row == 0) return 5;
  if (view.promotion && row < view.promotedCount) return 1 + row % 2;
  return 3 + row % 2;
}
