// Reading a range of bytes from a file opened with the C runtime's buffered
// functions, with the range checked against the file's length first, so that
// offsets and sizes taken from a file never steer a seek or a read past its
// end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

// The length of the open file in bytes; none when it cannot be told. The
// file position is left at the end.
std::optional<std::uint64_t> FileLength(std::FILE* file);

// Whether [offset, offset + size) lies inside a block of `length` bytes,
// without overflow.
inline bool RangeFits(std::uint64_t offset, std::uint64_t size, std::uint64_t length) {
  return offset <= length && size <= length - offset;
}

// Reads exactly size bytes from the given offset into out; false (out
// partly written or untouched) when the file is shorter than the range or
// the read comes up short.
bool ReadFileRange(std::FILE* file, std::uint64_t offset, void* out, std::size_t size);
