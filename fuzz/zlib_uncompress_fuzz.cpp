// One-shot decompression of arbitrary bytes (a replay body read from a
// file): the first two bytes choose the room for the output.
#include <cstdint>
#include <cstring>

#include "engine/core/zlib_oneshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint32_t room = static_cast<std::uint32_t>(data[0]) << 8 | data[1];
  std::uint32_t length = room;
  auto out = ZlibUncompress(length, data + 2, static_cast<std::uint32_t>(size - 2));
  if (out && length > room) __builtin_trap();
  if (!out && length != 0) __builtin_trap();
  if (out) {
    // What came out goes back in and out again unchanged.
    std::uint32_t packedLength = 0;
    auto packed = ZlibCompressGrow(packedLength, out.get(), length);
    if (!packed) __builtin_trap();
    std::uint32_t again = length;
    auto back = ZlibUncompress(again, packed.get(), packedLength);
    if (!back || again != length || std::memcmp(back.get(), out.get(), length) != 0) __builtin_trap();
  }
  return 0;
}
