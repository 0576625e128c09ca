// Small images the frame's tests add to the paint module by file.
#pragma once

#include <cstdint>
#include <string>

namespace frame_test {

// A width x height 24-bit bitmap of one grey.
inline std::string SolidBmp(int width = 40, int height = 30) {
  auto word = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto half = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  const int stride = (width * 3 + 3) / 4 * 4;
  const std::string pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), char(0x40));
  const std::string info = word(40) + word(static_cast<std::uint32_t>(width)) + word(static_cast<std::uint32_t>(height)) +
                           half(1) + half(24) + word(0) + word(static_cast<std::uint32_t>(pixels.size())) + word(2835) +
                           word(2835) + word(0) + word(0);
  return "BM" + word(static_cast<std::uint32_t>(14 + 40 + pixels.size())) + word(0) + word(54) + info + pixels;
}

}  // namespace frame_test
