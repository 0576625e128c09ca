// Screens made by the tests of the checks: skin pictures blended over them
// by their alpha, as the engine draws them, whole or a part stretched.
#pragma once

#include <cstdint>

#include "tests/whole/screen_image.h"
#include "tools/skin_builder/raster.h"

namespace whole_test {

// The picture's pixel blended over the screen's colour `under`.
inline std::uint32_t Over(const skin::Rgba& p, std::uint32_t under) {
  auto mix = [&](int shift, std::uint8_t over) {
    return static_cast<std::uint32_t>((over * p.a + ((under >> shift) & 0xFF) * (255 - p.a)) / 255) << shift;
  };
  return mix(16, p.r) | mix(8, p.g) | mix(0, p.b);
}

// The picture's pixels `from` stretched (nearest) over the screen's `to`.
inline void Stretch(whole::ScreenImage& image, const skin::Bitmap& picture, whole::ScreenRect from,
                    whole::ScreenRect to) {
  for (int y = to.top; y < to.bottom; ++y)
    for (int x = to.left; x < to.right; ++x) {
      const int sx = from.left + (x - to.left) * from.Width() / to.Width();
      const int sy = from.top + (y - to.top) * from.Height() / to.Height();
      image.Set(x, y, Over(picture.At(sx, sy), image.At(x, y)));
    }
}

// The picture blended over the screen at (left, top).
inline void Draw(whole::ScreenImage& image, const skin::Bitmap& picture, int left, int top) {
  Stretch(image, picture, {0, 0, picture.Width(), picture.Height()},
          {left, top, left + picture.Width(), top + picture.Height()});
}

}  // namespace whole_test
