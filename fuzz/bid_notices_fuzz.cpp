// The bid and trump-decision notices from any record bytes: the readers
// take a record only when it holds every word they read, and never read
// past it (the copy is exactly the record's size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cardtable/bidding_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> copy(data, data + size);
  const auto length = static_cast<std::int32_t>(size > 4096 ? 4096 : size);
  BidNoticeFields bid;
  TrumpDecidedFields decided;
  const bool bidRead = ReadBidNotice(copy.data(), length, bid);
  const bool decidedRead = ReadTrumpDecided(copy.data(), length, decided);
  if (bidRead != (length >= 24) || decidedRead != (length >= 12)) std::abort();
  return 0;
}
