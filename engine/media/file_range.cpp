/*
 * Seeks to the end to learn a file's length and lets a read go ahead only when its range fits that
 * length.
 */
#include "engine/media/file_range.h"

#include <limits>

std::optional<std::uint64_t> FileLength(std::FILE* file) {
  if (!file || std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
  long length = std::ftell(file);
  if (length < 0) return std::nullopt;
  return static_cast<std::uint64_t>(length);
}

bool ReadFileRange(std::FILE* file, std::uint64_t offset, void* out, std::size_t size) {
  std::optional<std::uint64_t> length = FileLength(file);
  if (!length || !RangeFits(offset, size, *length)) return false;
  // fseek takes a long, which may be only 32 bits wide, so larger offsets are refused.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return size == 0 || std::fread(out, 1, size, file) == size;
}
