// A notice body as the server sent it, read only inside its length: 32-bit
// little-endian words at byte offsets, and texts that end at their NUL, at
// the end of their field or at the end of the body, whichever comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class NoticeBody {
 public:
  NoticeBody(const void* data, std::size_t length)
      : bytes_(static_cast<const std::uint8_t*>(data)), length_(data ? length : 0) {}

  std::size_t length() const { return length_; }
  const std::uint8_t* data() const { return bytes_; }
  // Whether `size` bytes from `offset` lie inside the body.
  bool Has(std::size_t offset, std::size_t size) const { return offset <= length_ && size <= length_ - offset; }
  // The word at offset; 0 outside the body (callers check Has first).
  std::int32_t Word(std::size_t offset) const;
  // The text from offset: at most fieldSize bytes (0: to the body's end),
  // ending at the first NUL; empty when offset lies past the body.
  std::string Text(std::size_t offset, std::size_t fieldSize = 0) const;

 private:
  const std::uint8_t* bytes_;
  std::size_t length_;
};
