// The screen formats the paint module converts its finished picture to when
// the screen is not 32-bit. Pure functions over one row of 32-bit pixels
// (bytes blue, green, red, alpha).
#pragma once

#include <cstdint>

// RGB565 of one pixel: blue in bits 0..4, green in 5..10, red in 11..15,
// each channel's low bits dropped.
inline std::uint16_t PackPixel565(std::uint32_t p) {
  return static_cast<std::uint16_t>(((p & 0xF8) >> 3) | (((p >> 8) & 0xFC) << 3) | (((p >> 16) & 0xF8) << 8));
}

// Three bytes per pixel: blue, green, red; alpha is dropped.
void PackRow24(const std::uint32_t* pixels, std::int32_t count, std::uint8_t* out);
// Two bytes per pixel: the little-endian PackPixel565 word.
void PackRow565(const std::uint32_t* pixels, std::int32_t count, std::uint8_t* out);
