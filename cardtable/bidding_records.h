// The server's bid and trump-decision notices as the table view reads them:
// 32-bit words of a record of any length, checked before they are used.
#pragma once

#include <cstdint>

// A bid notice: word 0 user id, word 3 chair, word 4 pass flag, word 5 score.
struct BidNoticeFields {
  std::int32_t userId = 0;
  std::int32_t chair = -1;
  std::int32_t pass = 0;
  std::int32_t value = 0;
};

// A trump decision: word 0 the banker, word 1 the calling chair (-1: the
// table chose), word 2 the trump card.
struct TrumpDecidedFields {
  std::int32_t banker = -1;
  std::int32_t caller = -1;
  std::int32_t card = -1;
};

// False when the record is missing or too short to hold the words; the
// chairs are not checked against any table.
bool ReadBidNotice(const void* record, std::int32_t length, BidNoticeFields& out);
bool ReadTrumpDecided(const void* record, std::int32_t length, TrumpDecidedFields& out);
