// A throw notice as the table view takes it: whatever its length and words,
// the card count stays within the record's places and the bytes received,
// and the places behind it are empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cardtable/throw_notice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  // A copy of exactly the bytes received, so a read past them is caught.
  std::vector<std::uint8_t> bytes(data, data + size);
  CardsThrow notice;
  const std::int32_t length = static_cast<std::int32_t>(size);
  if (!TakeThrowNotice(bytes.empty() ? nullptr : bytes.data(), length, &notice)) {
    if (size >= CARDS_THROW_HEADER_SIZE) std::abort();
    return 0;
  }
  const std::int32_t n = notice.block.nCount;
  if (n < 0 || n > THROW_CARDS || CARDS_THROW_HEADER_SIZE + 4 * n > length) std::abort();
  for (std::int32_t i = n; i < THROW_CARDS; ++i)
    if (notice.block.nCards[i] != -1) std::abort();
  return 0;
}
