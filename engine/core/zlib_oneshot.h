// One-shot compression and decompression of whole buffers through zlib
// (replay bodies).
#pragma once

#include <cstdint>
#include <memory>

// The zlib stream (default level) of the input, in a buffer of exactly
// `length` bytes; none when zlib fails.
std::unique_ptr<std::uint8_t[]> ZlibCompressGrow(std::uint32_t& length, const void* input,
                                                 std::uint32_t inputLength);

// The decompressed input in a zero-filled buffer of the length given on
// entry; `length` becomes the number of bytes produced. None (length 0) when
// the data are damaged, do not fit that length, or zlib fails otherwise.
std::unique_ptr<std::uint8_t[]> ZlibUncompress(std::uint32_t& length, const void* input,
                                               std::uint32_t inputLength);
