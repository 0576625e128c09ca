// The loops of the rotated blitters, shared by the 32-bit and the paletted
// families: they walk the runs of a RotatedSquare and differ only in how a
// source pixel becomes a 32-bit word.
#pragma once

#include <cstdint>

#include "engine/media/image_scale.h"
#include "engine/media/pixel_ops.h"
#include "engine/media/rotation_map.h"

namespace {

// BlendPixel's arithmetic: K = (k * c.a) >> 8; over an empty target pixel
// c's colour with alpha K, else mix(c, d, K) with alpha max(K, 255 - K).
inline void BlendWord(std::uint32_t& d, std::uint32_t c, std::uint32_t k) {
  const std::uint32_t K = (k * AlphaOf(c)) >> 8;
  if (AlphaOf(d) == 0) {
    d = (c & 0xFFFFFFu) | (K << 24);
    return;
  }
  const std::uint32_t L = 255 - K;
  d = MixColour(c, d, K) | ((K > L ? K : L) << 24);
}

// Nearest rotated drawing: fetch(sx, sy, word) gives the source word of
// pixel (sx, sy) of the rectangle, or false where the pixel is not drawn
// whatever the target holds (a key index).
template <OpMode M, typename Fetch>
void DrawRotatedRuns(const PaintSurface& target, const RotatedSquare& square, const RowParams& p, Fetch fetch) {
  const std::int32_t shift = square.Shift();
  const std::int64_t du = square.StepU();
  const std::int64_t dv = square.StepV();
  square.ForEachRun([&](const RotatedRun& run) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(run.y) * target.width;
    std::int64_t u = run.u;
    std::int64_t v = run.v;
    for (std::int32_t x = run.x0; x < run.x1; ++x, u += du, v += dv) {
      std::uint32_t s;
      if (!fetch(static_cast<std::int32_t>(u >> shift), static_cast<std::int32_t>(v >> shift), s)) continue;
      PutPixel<M>(row[x], s, p);
    }
  });
}

// Filtered rotated drawing: border(sx, sy) gives the word of a pixel on the
// rectangle's border, at(sx, sy) any pixel's word; inside pixels mix the
// four words right of and below (sx, sy) with the position's fractions.
template <typename Border, typename At>
void DrawFilteredRuns(const PaintSurface& target, const RotatedSquare& square, std::uint32_t a8, Border border,
                      At at) {
  const std::int64_t du = square.StepU();
  const std::int64_t dv = square.StepV();
  const std::int32_t lastX = square.Width() - 1;
  const std::int32_t lastY = square.Height() - 1;
  square.ForEachRun([&](const RotatedRun& run) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(run.y) * target.width;
    std::int64_t u = run.u;
    std::int64_t v = run.v;
    for (std::int32_t x = run.x0; x < run.x1; ++x, u += du, v += dv) {
      const auto sx = static_cast<std::int32_t>(u >> 16);
      const auto sy = static_cast<std::int32_t>(v >> 16);
      std::uint32_t c;
      if (sx == 0 || sy == 0 || sx == lastX || sy == lastY) {
        c = border(sx, sy);
      } else {
        c = BilinearMix(at(sx, sy), at(sx + 1, sy), at(sx, sy + 1), at(sx + 1, sy + 1),
                        static_cast<std::uint32_t>(u >> 8) & 255u, static_cast<std::uint32_t>(v >> 8) & 255u);
      }
      BlendWord(row[x], c, a8);
    }
  });
}

}  // namespace
