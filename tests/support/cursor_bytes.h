// The bytes of the smallest cursor file: one pixel of the given 0xAARRGGBB
// colour (32 bits, with its empty mask row), hot spot (0, 0).
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

inline std::string OnePixelCursor(std::uint32_t argb) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(0, 2), put(2, 2), put(1, 2);                          // cursor directory, one entry
  put(1, 1), put(1, 1), put(0, 2), put(0, 2), put(0, 2);    // 1 x 1, hot spot (0, 0)
  put(48, 4), put(22, 4);                                   // picture size and offset
  put(40, 4), put(1, 4), put(2, 4), put(1, 2), put(32, 2);  // info header: 1 x (1 + 1 mask row)
  for (int i = 0; i < 6; ++i) put(0, 4);
  put(argb, 4), put(0, 4);                                  // the pixel, the mask row
  return bytes;
}

}  // namespace testing_support
