// The match ranking as the server sends it (the ranking notice's payload,
// which the application keeps sorted): a 24-byte header and up to 100 rows
// of 64 bytes. ReadMatchRanking turns any such record into what the
// tournament list shows, with every count held to the rows the record
// really holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform_records.h"

constexpr std::int32_t MATCH_RANK_MAX_ROWS = 100;

// Special values of a row's status.
constexpr std::int32_t MATCH_STATUS_4 = -4;
constexpr std::int32_t MATCH_STATUS_2 = -2;
constexpr std::int32_t MATCH_STATUS_1 = -1;

struct MatchRankHeader {
  std::int32_t word0;
  std::int32_t rowCount;       // 4: at most 100
  std::int32_t promotedCount;  // 8
  std::int32_t remaining;      // 12: players still in the match
  std::int32_t word16;
  std::int32_t promotion;      // 20: the promoted rows are marked
};
static_assert(sizeof(MatchRankHeader) == 24);

struct MatchRankRecord {
  std::int32_t userId;
  std::int32_t score;   // 4
  std::int32_t word8;
  std::int32_t rank;    // 12
  std::int32_t status;  // 16: -4, -2 and -1 are special
  std::int32_t out;     // 20: out of the match
  std::int32_t words[2];
  char userName[32];    // 32: zero-terminated, or cut at the field's end
};
static_assert(sizeof(MatchRankRecord) == 64);
static_assert(sizeof(MatchRanking) == sizeof(MatchRankHeader) + MATCH_RANK_MAX_ROWS * sizeof(MatchRankRecord));

struct MatchRankView {
  std::int32_t promotedCount = 0;  // 0 .. rows
  std::int32_t remaining = 0;
  bool promotion = false;
  std::vector<MatchRankRecord> rows;  // every name zero-terminated in its field
};

// false (and an empty view) when the record is shorter than its header;
// else the rows the count names, held to 0..100 and to the whole rows in
// `length` bytes.
bool ReadMatchRanking(const void* data, std::size_t length, MatchRankView& out);

// The row's style in the list: 5 for the first row; promoted rows 1 and 2
// in turn, the others 3 and 4.
std::int32_t MatchRowStyle(const MatchRankView& view, std::int32_t row);
