/*
 * Repacks rows of 32-bit pixels byte by byte, so the output order does not depend on the machine's
 * byte order; no padding is added, and out needs 3 or 2 bytes per pixel.
 */
#include "engine/media/screen_format.h"

void PackRow24(const std::uint32_t* pixels, std::int32_t count, std::uint8_t* out) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    out[0] = static_cast<std::uint8_t>(p);
    out[1] = static_cast<std::uint8_t>(p >> 8);
    out[2] = static_cast<std::uint8_t>(p >> 16);
    out += 3;
  }
}

void PackRow565(const std::uint32_t* pixels, std::int32_t count, std::uint8_t* out) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint16_t v = PackPixel565(pixels[i]);
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out += 2;
  }
}
