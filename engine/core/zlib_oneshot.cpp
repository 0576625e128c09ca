/*
 * Runs zlib once over a whole buffer in either direction and hands the caller an owned result.
 * Both functions clear length before anything can fail and set it only on success, so a null
 * result comes with length 0.
 */
#include "engine/core/zlib_oneshot.h"

#include <zlib.h>

#include <cstring>
#include <new>

std::unique_ptr<std::uint8_t[]> ZlibCompressGrow(std::uint32_t& length, const void* input,
                                                 std::uint32_t inputLength) {
  length = 0;
  if (!input && inputLength > 0) return nullptr;
  // Gives compress a valid address for null input of length 0, which still yields a non-empty
  // stream.
  static const Bytef kEmpty = 0;
  const Bytef* source = input ? static_cast<const Bytef*>(input) : &kEmpty;
  // zlib's bound always holds the stream: one call, never a growing retry
  // (which from an empty input would never end).
  uLongf capacity = compressBound(inputLength);
  std::unique_ptr<std::uint8_t[]> work(new (std::nothrow) std::uint8_t[capacity]);
  if (!work) return nullptr;
  uLongf produced = capacity;
  if (compress(work.get(), &produced, source, inputLength) != Z_OK) return nullptr;
  // compress has lowered produced from the capacity to the stream's real size, so this copy drops
  // the unused tail.
  std::unique_ptr<std::uint8_t[]> out(new (std::nothrow) std::uint8_t[produced]);
  if (!out) return nullptr;
  std::memcpy(out.get(), work.get(), produced);
  length = static_cast<std::uint32_t>(produced);
  return out;
}

std::unique_ptr<std::uint8_t[]> ZlibUncompress(std::uint32_t& length, const void* input,
                                               std::uint32_t inputLength) {
  // Saved before the clearing, as length brings the room in and takes the size out.
  std::uint32_t capacity = length;
  length = 0;
  if (!input) return nullptr;
  std::unique_ptr<std::uint8_t[]> out(new (std::nothrow) std::uint8_t[capacity > 0 ? capacity : 1]());
  if (!out) return nullptr;
  uLongf produced = capacity;
  if (uncompress(out.get(), &produced, static_cast<const Bytef*>(input), inputLength) != Z_OK) return nullptr;
  length = static_cast<std::uint32_t>(produced);
  return out;
}
