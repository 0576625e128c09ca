// Flags of the packet codec's two stages. A stage that runs gets its flags
// combined with a direction bit.
#pragma once

#include <cstdint>

constexpr std::uint32_t KSL_CODEC_AES = 0x100;   // cipher stage active
constexpr std::uint32_t KSL_CODEC_ZLIB = 0x400;  // compression stage active

constexpr std::uint32_t KSL_CODEC_ENCODE = 1;  // compress, encrypt
constexpr std::uint32_t KSL_CODEC_DECODE = 2;  // decompress, decrypt
