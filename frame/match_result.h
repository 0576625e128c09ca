#pragma once
// The player's final result of a match (the body of the match result
// notice) and the prize text the result dialog shows.

#include <cstddef>
#include <cstdint>
#include <string>

struct MatchResultRecord {
  std::uint8_t carried0[12];
  std::int32_t userId;          // 12
  std::int32_t resultWord;      // 16: kept by the application
  std::int32_t place;           // 20
  std::int32_t rankPoints;      // 24: gained
  std::int32_t coupons;         // 28: gained
  std::int32_t silver;          // 32: gained
  std::int32_t awardId;         // 36: above 0 when an award was won
  std::int32_t carried40;
  char awardName[128];          // 44
  std::uint8_t carried172[8];
  std::int32_t newRank;         // 180
  std::int32_t newRankPoints;   // 184
  std::int32_t nextRankPoints;  // 188
  std::uint8_t carried192[32];
};
static_assert(sizeof(MatchResultRecord) == 224);
static_assert(offsetof(MatchResultRecord, awardName) == 44 && offsetof(MatchResultRecord, newRank) == 180);

// The part of the record the frame keeps for the award link.
constexpr std::size_t MATCH_RESULT_KEPT = 172;

// The prizes as rich-text markup: a blank line after the place, the award
// name (quoted), silver and coupons when not 0, a blank line, the rank
// points when above 0.
std::string BuildMatchResultText(const MatchResultRecord& record);
