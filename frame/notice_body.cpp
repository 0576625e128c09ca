/*
 * Decodes words and texts from a body, checking each read against its length.
 */
#include "frame/notice_body.h"

#include <cstring>

std::int32_t NoticeBody::Word(std::size_t offset) const {
  if (!Has(offset, 4)) return 0;
  const std::uint8_t* p = bytes_ + offset;
  // Joining single bytes makes the host's byte order and the offset's alignment irrelevant: 01 02
  // 00 00 gives 513.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

std::string NoticeBody::Text(std::size_t offset, std::size_t fieldSize) const {
  if (offset >= length_) return {};
  std::size_t room = length_ - offset;
  // Only a smaller field narrows the room, so a field reaching past the body stops at its end.
  if (fieldSize != 0 && fieldSize < room) room = fieldSize;
  const void* end = std::memchr(bytes_ + offset, 0, room);
  const std::size_t size = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (bytes_ + offset)) : room;
  return std::string(reinterpret_cast<const char*>(bytes_ + offset), size);
}
