/*
 * Copies the needed words out of raw server records, each one checked against the record's length
 * first.
 */
#include "cardtable/bidding_records.h"

#include <cstring>

namespace {

// The 32-bit word at `index` of a record of `length` bytes.
bool ReadWord(const void* record, std::int32_t length, std::int32_t index, std::int32_t& out) {
  // Word 5 ends at byte 24, so a shorter bid notice fails.
  if (!record || length < (index + 1) * 4) return false;
  // Copying the bytes works at any alignment.
  std::memcpy(&out, static_cast<const char*>(record) + index * 4, sizeof out);
  return true;
}

}  // namespace

bool ReadBidNotice(const void* record, std::int32_t length, BidNoticeFields& out) {
  // Filled locally, so a failed read leaves out unchanged.
  BidNoticeFields f;
  if (!ReadWord(record, length, 0, f.userId) || !ReadWord(record, length, 3, f.chair) ||
      !ReadWord(record, length, 4, f.pass) || !ReadWord(record, length, 5, f.value))
    return false;
  out = f;
  return true;
}

bool ReadTrumpDecided(const void* record, std::int32_t length, TrumpDecidedFields& out) {
  TrumpDecidedFields f;
  if (!ReadWord(record, length, 0, f.banker) || !ReadWord(record, length, 1, f.caller) ||
      !ReadWord(record, length, 2, f.card))
    return false;
  out = f;
  return true;
}
