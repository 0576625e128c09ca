/*
 * Copies a received record into a fixed struct and makes its card count agree with the bytes that
 * arrived.
 */
#include "cardtable/throw_notice.h"

#include <algorithm>
#include <cstring>

std::int32_t TakeThrowNotice(const void* data, std::int32_t length, CardsThrow* out) {
  if (!data || !out || length < CARDS_THROW_HEADER_SIZE) return 0;
  std::memset(out, 0, sizeof *out);
  std::memcpy(out, data, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof *out));
  // Whole ids only: 11 bytes behind the header hold 2.
  const std::int32_t held = (length - CARDS_THROW_HEADER_SIZE) / 4;
  out->block.nCount = std::clamp(std::min(out->block.nCount, held), 0, THROW_CARDS);
  std::fill(out->block.nCards + out->block.nCount, std::end(out->block.nCards), -1);
  return 1;
}
